#pragma once
// The property grid of every area, script and output-size table: a caption column and
// an editor column, one row per value. Rows are integer spins (with the rules of
// TSpinRowRule: hint, range, validation), fixed-list combos, or short texts.
//
// Only the user's edits raise RowEdited; values written by the program (SetValue,
// SetText) never do, so a handler that writes the grid cannot start a loop.

#include "settings/GridRowRules.h"

#include <QFrame>
#include <QStringList>
#include <vector>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QSpinBox;

class TPropertyGrid : public QFrame {
    Q_OBJECT
public:
    enum class TRowKind { Spin, Combo, Text };

    explicit TPropertyGrid(QWidget* Parent = nullptr);

    static constexpr int RowHeight = 16;

    // Each returns the new row's index.
    int AddSpinRow(const TSpinRowRule& Rule);
    // Items in a fixed list; the first one is selected.
    int AddComboRow(const QString& Caption, const QString& Hint, const QStringList& Items);
    int AddTextRow(const QString& Caption, const QString& Hint, int MaxLength = 32);
    void Clear();
    int RowCount() const { return int(Rows_.size()); }
    bool IsEmpty() const { return Rows_.empty(); }
    TRowKind Kind(int Row) const;

    QString Caption(int Row) const;
    QString RowHint(int Row) const;
    void SetRowHint(int Row, const QString& Hint);
    // Changes a spin row's range and hint; its value is pulled into the new range.
    void SetSpinRule(int Row, const TSpinRowRule& Rule);
    const TSpinRowRule& SpinRule(int Row) const;

    // Spin rows: the value (pulled into the range when written).
    int Value(int Row) const;
    void SetValue(int Row, int Value);
    // Combo rows: the selected item's text; text rows: their text. Writing a combo row
    // with a text that is not an item leaves it unchanged.
    QString Text(int Row) const;
    void SetText(int Row, const QString& Text);

    void SetCaptionWidth(int Width);
    void SetRowsEnabled(bool Enabled);
    QWidget* Editor(int Row) const;

Q_SIGNALS:
    // A row changed because the user edited it (the value is already valid).
    void RowEdited(int Row);

private:
    struct Row {
        TRowKind Kind;
        QLabel* Caption = nullptr;
        QWidget* Editor = nullptr;
        TSpinRowRule Rule;
    };
    int addRow(TRowKind Kind, const QString& Caption, const QString& Hint, QWidget* Editor,
               const TSpinRowRule& Rule = {});
    QSpinBox* spin(int Row) const;
    QComboBox* combo(int Row) const;
    QLineEdit* line(int Row) const;

    QGridLayout* Layout_;
    std::vector<Row> Rows_;
    int CaptionWidth_ = 95;
};
