#pragma once
// The about window: product title, version, credits and the link to the maker's site.
// A click anywhere closes it; the picture and the link open the site.

#include <QDialog>
#include <functional>

class QLabel;

class TPublic;

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(const TPublic& Root, QWidget* Parent = nullptr);

    static constexpr const char* SiteAddress = "https://www.ondrel.com";

    QLabel* pnlAbout = nullptr;
    QLabel* pnlVersion = nullptr;
    QLabel* lblLink = nullptr;
    QLabel* Image1 = nullptr;

    // Opens the site with the desktop's default handler (replaceable in tests).
    std::function<void(const QString& Address)> OpenSite;

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
};
