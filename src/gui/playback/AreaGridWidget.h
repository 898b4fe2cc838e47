#pragma once
// The two OAVI area grids under the play area: the sampling area ("采样区域": left, top,
// height, width) and the output video size ("视频输出设置"), side by side in equal
// halves. Each row is a caption and an integer editor over its range; a value typed
// outside the range becomes the row's maximum. Edits are signalled; the window stores
// them and shows back what the settings kept.

#include "playback/OAVIRectSettingUnit.h"

#include <QSpinBox>
#include <QWidget>

#include <vector>

class QGroupBox;
class QTableWidget;

namespace omm::gui {

// An integer editor that turns any value outside its range into its maximum.
class AreaSpinBox : public QSpinBox {
    Q_OBJECT
public:
    AreaSpinBox(const TAreaGridRow& row, QWidget* parent = nullptr);
    const TAreaGridRow& Row() const { return row_; }

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

private:
    TAreaGridRow row_;
};

class AreaGridWidget : public QWidget {
    Q_OBJECT
public:
    explicit AreaGridWidget(QWidget* parent = nullptr);

    // Builds the rows once; later calls keep the ranges of the first.
    void BuildRows(const TAreaGridLimits& limits);
    bool HasRows() const { return !sampling_.empty(); }

    void ShowSamplingRect(const TEdgeRect& rect);
    TEdgeRect ReadSamplingRect() const;
    void ShowOutputSize(const TEdgeRect& rect);
    TEdgeRect ReadOutputSize() const;

    AreaSpinBox* SamplingEditor(int row) const { return sampling_.at(size_t(row)); }
    AreaSpinBox* OutputEditor(int row) const { return output_.at(size_t(row)); }
    QGroupBox* SamplingBox() const { return samplingBox_; }
    QGroupBox* OutputBox() const { return outputBox_; }

Q_SIGNALS:
    // The user changed a sampling row or an output row.
    void samplingEdited(TEdgeRect rect);
    void outputEdited(TEdgeRect rect);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<AreaSpinBox*> AddRows(QTableWidget* grid, const std::vector<TAreaGridRow>& rows);

    QGroupBox* samplingBox_;
    QGroupBox* outputBox_;
    QTableWidget* samplingGrid_;
    QTableWidget* outputGrid_;
    std::vector<AreaSpinBox*> sampling_;
    std::vector<AreaSpinBox*> output_;
    bool showing_ = false;
};

} // namespace omm::gui
