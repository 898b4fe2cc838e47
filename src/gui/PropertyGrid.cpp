/*
 * Builds a two-column grid in which each row is a caption label beside one editor, with the rows
 * kept in Rows_ together with their kind and spin rule. The index that addRow returns is the row's
 * position in Rows_, and every accessor takes that index. Each editor forwards only user edits as
 * RowEdited(index), through a lambda that captures the index. Program writes go through SetValue,
 * SetText or SetSpinRule under a QSignalBlocker. Spin values pass through the row's TSpinRowRule
 * before they are written. A bad index throws from Rows_.at; asking a combo or text row for a spin
 * value throws logic_error.
 */
#include "gui/PropertyGrid.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <stdexcept>

// Column 1 stretches, so editors take all width left over by the fixed-width captions.
TPropertyGrid::TPropertyGrid(QWidget* Parent) : QFrame(Parent), Layout_(new QGridLayout(this)) {
    setFrameShape(QFrame::StyledPanel);
    Layout_->setContentsMargins(1, 1, 1, 1);
    Layout_->setHorizontalSpacing(2);
    Layout_->setVerticalSpacing(0);
    Layout_->setColumnStretch(1, 1);
}

int TPropertyGrid::addRow(TRowKind Kind, const QString& Caption, const QString& Hint,
                          QWidget* Editor, const TSpinRowRule& Rule) {
    // Rows are numbered from 0 in the order they are added; after Clear the numbering starts at 0
    // again.
    const int index = int(Rows_.size());
    auto* label = new QLabel(Caption, this);
    label->setFixedWidth(CaptionWidth_);
    // Rows as tight as a grid's, so four of them fit the main window's area panel.
    label->setFixedHeight(RowHeight);
    Editor->setFixedHeight(RowHeight);
    label->setToolTip(Hint);
    Editor->setToolTip(Hint);
    Layout_->addWidget(label, index, 0);
    Layout_->addWidget(Editor, index, 1);
    // Each new row gets stretch 0 and the empty row below it gets stretch 1, which overwrites the
    // stretch the previous call gave this row; the spare height always collects under the last
    // row, so the rows stay packed at the top.
    Layout_->setRowStretch(index, 0);
    Layout_->setRowStretch(index + 1, 1);
    Rows_.push_back({Kind, label, Editor, Rule});
    return index;
}

int TPropertyGrid::AddSpinRow(const TSpinRowRule& Rule) {
    auto* editor = new QSpinBox(this);
    editor->setRange(Rule.Minimum, Rule.Maximum);
    // A value typed beyond a bound ends at that bound.
    editor->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    // With keyboard tracking, valueChanged fires on every keystroke, not only when the editor
    // loses focus.
    editor->setKeyboardTracking(true); // posts at once, as the area rectangle follows it
    const int index =
        addRow(TRowKind::Spin, QCoreApplication::translate("GridRow", Rule.Caption.c_str()),
               QString::fromStdString(Rule.Hint()), editor, Rule);
    // valueChanged also fires on program writes, so every writer in this class blocks the editor's
    // signals first; otherwise RowEdited would report them as user edits.
    connect(editor, &QSpinBox::valueChanged, this, [this, index] { Q_EMIT RowEdited(index); });
    return index;
}

int TPropertyGrid::AddComboRow(const QString& Caption, const QString& Hint,
                               const QStringList& Items) {
    auto* editor = new QComboBox(this);
    // Each item shows its translation (context "Choice") and keeps its own text as data,
    // which Text and SetText work with.
    for (const QString& item : Items)
        editor->addItem(QCoreApplication::translate("Choice", item.toUtf8().constData()), item);
    // An empty list leaves the box with no selection; Text then falls back to currentText.
    editor->setCurrentIndex(Items.isEmpty() ? -1 : 0);
    const int index = addRow(TRowKind::Combo, Caption, Hint, editor);
    connect(editor, &QComboBox::currentIndexChanged, this,
            [this, index] { Q_EMIT RowEdited(index); });
    return index;
}

int TPropertyGrid::AddTextRow(const QString& Caption, const QString& Hint, int MaxLength) {
    auto* editor = new QLineEdit(this);
    editor->setMaxLength(MaxLength);
    const int index = addRow(TRowKind::Text, Caption, Hint, editor);
    // textEdited fires only on typing, never on setText.
    connect(editor, &QLineEdit::textEdited, this, [this, index] { Q_EMIT RowEdited(index); });
    return index;
}

// Deleting a widget also takes it out of the layout; the row stretches set by addRow stay as they
// were.
void TPropertyGrid::Clear() {
    for (Row& row : Rows_) {
        delete row.Caption;
        delete row.Editor;
    }
    Rows_.clear();
}

TPropertyGrid::TRowKind TPropertyGrid::Kind(int Row) const {
    // A negative Row becomes a huge size_t, so at() throws out_of_range for it too.
    return Rows_.at(size_t(Row)).Kind;
}

QString TPropertyGrid::Caption(int Row) const {
    return Rows_.at(size_t(Row)).Caption->text();
}

QString TPropertyGrid::RowHint(int Row) const {
    // The editor's tooltip is the one read back; SetRowHint keeps the caption's tooltip equal to
    // it.
    return Rows_.at(size_t(Row)).Editor->toolTip();
}

void TPropertyGrid::SetRowHint(int Row, const QString& Hint) {
    Rows_.at(size_t(Row)).Caption->setToolTip(Hint);
    Rows_.at(size_t(Row)).Editor->setToolTip(Hint);
}

QSpinBox* TPropertyGrid::spin(int Row) const {
    // This check is what makes Value, SetValue, SpinRule and SetSpinRule throw on combo and text
    // rows.
    if (Kind(Row) != TRowKind::Spin)
        throw std::logic_error("property grid: row is not a spin row");
    return static_cast<QSpinBox*>(Rows_[size_t(Row)].Editor);
}

QComboBox* TPropertyGrid::combo(int Row) const {
    return Kind(Row) == TRowKind::Combo ? static_cast<QComboBox*>(Rows_[size_t(Row)].Editor)
                                        : nullptr;
}

QLineEdit* TPropertyGrid::line(int Row) const {
    return Kind(Row) == TRowKind::Text ? static_cast<QLineEdit*>(Rows_[size_t(Row)].Editor)
                                       : nullptr;
}

void TPropertyGrid::SetSpinRule(int Row, const TSpinRowRule& Rule) {
    QSpinBox* editor = spin(Row);
    Rows_[size_t(Row)].Rule = Rule;
    // The old value is passed through the new rule before the range changes. Range, value, caption
    // and hint are then all written with signals blocked, so giving a row a new rule never raises
    // RowEdited.
    const int value = Rule.Validate(editor->value());
    QSignalBlocker block(editor);
    editor->setRange(Rule.Minimum, Rule.Maximum);
    editor->setValue(value);
    Rows_[size_t(Row)].Caption->setText(
        QCoreApplication::translate("GridRow", Rule.Caption.c_str()));
    SetRowHint(Row, QString::fromStdString(Rule.Hint()));
}

const TSpinRowRule& TPropertyGrid::SpinRule(int Row) const {
    // Called only for its kind and index checks.
    spin(Row);
    return Rows_[size_t(Row)].Rule;
}

int TPropertyGrid::Value(int Row) const {
    return spin(Row)->value();
}

void TPropertyGrid::SetValue(int Row, int Value) {
    QSpinBox* editor = spin(Row);
    QSignalBlocker block(editor);
    editor->setValue(Rows_[size_t(Row)].Rule.Validate(Value));
}

QString TPropertyGrid::Text(int Row) const {
    if (QComboBox* box = combo(Row)) {
        const QVariant item = box->currentData();
        // The item's data is the untranslated text; currentText is used only for an item without
        // data.
        return item.isValid() ? item.toString() : box->currentText();
    }
    if (QLineEdit* edit = line(Row))
        return edit->text();
    // Spin rows answer their number as text, e.g. "120".
    return QString::number(Value(Row));
}

void TPropertyGrid::SetText(int Row, const QString& Text) {
    if (QComboBox* box = combo(Row)) {
        // Leading and trailing spaces are trimmed and the match ignores case, first against the
        // untranslated data and then against the shown text; with no match the selection is left
        // as it was.
        int index = box->findData(Text.trimmed(), Qt::UserRole, Qt::MatchFixedString);
        if (index < 0)
            index = box->findText(Text.trimmed(), Qt::MatchFixedString);
        if (index >= 0) {
            QSignalBlocker block(box);
            box->setCurrentIndex(index);
        }
    } else if (QLineEdit* edit = line(Row)) {
        QSignalBlocker block(edit);
        edit->setText(Text);
    } else {
        // The row's rule turns the text into a number, with the current value also passed to it;
        // SetValue then validates the number again and writes it without signals.
        SetValue(Row, Rows_[size_t(Row)].Rule.ValidateText(Text.toStdString(), Value(Row)));
    }
}

void TPropertyGrid::SetCaptionWidth(int Width) {
    // The stored width is also used for every row added later.
    CaptionWidth_ = Width;
    for (Row& row : Rows_)
        row.Caption->setFixedWidth(Width);
}

void TPropertyGrid::SetRowsEnabled(bool Enabled) {
    // Only editors are disabled; captions keep their normal look.
    for (Row& row : Rows_)
        row.Editor->setEnabled(Enabled);
}

QWidget* TPropertyGrid::Editor(int Row) const {
    return Rows_.at(size_t(Row)).Editor;
}
