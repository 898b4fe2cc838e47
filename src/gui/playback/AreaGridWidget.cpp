/*
 * Shows and edits two integer grids: the sampling rectangle on the left and the output video size
 * on the right, each taking half the widget's width. Each row is a caption item plus an
 * AreaSpinBox cell widget built from a TAreaGridRow. Values come in through the Show methods,
 * which set the editors in row order while showing_ holds back the edit signals. A user edit emits
 * the whole rectangle, read back from all editors of that grid.
 */
#include "gui/playback/AreaGridWidget.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QResizeEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace omm::gui {

// With keyboard tracking off, valueChanged fires only when editing is committed, not on every key,
// so the signals below carry finished numbers.
AreaSpinBox::AreaSpinBox(const TAreaGridRow& row, QWidget* parent) : QSpinBox(parent), row_(row) {
    setRange(row.Minimum, row.Maximum);
    setToolTip(QString::fromStdString(row.Hint()));
    setFrame(false);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setKeyboardTracking(false);
}

// Any whole number may be typed; one outside the range is turned into the maximum when
// the editor is left (fixup), instead of being refused key by key.
QValidator::State AreaSpinBox::validate(QString& input, int& pos) const {
    // Text the base spin box refuses is still accepted as Intermediate when it is a whole number
    // or a lone minus sign. This lets an out-of-range value such as 900 be typed in full, and
    // fixup then settles it when the editor is left.
    QValidator::State state = QSpinBox::validate(input, pos);
    if (state == QValidator::Invalid) {
        bool ok = false;
        input.trimmed().toInt(&ok);
        if (ok || input.trimmed() == "-")
            return QValidator::Intermediate;
    }
    return state;
}

void AreaSpinBox::fixup(QString& input) const {
    bool ok = false;
    const int value = input.trimmed().toInt(&ok);
    // A number is passed through the row's Validate; text that is not a number becomes the row's
    // Maximum.
    input = QString::number(ok ? row_.Validate(value) : row_.Maximum);
}

AreaGridWidget::AreaGridWidget(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(232, 232, 232));
    setPalette(p);
    // Builds one captioned group box holding a two-column table and writes the table into the
    // given pointer member.
    auto makeBox = [this](const char* caption, QTableWidget*& grid, const char* name) {
        auto* box = new QGroupBox(QCoreApplication::translate("GridRow", caption), this);
        grid = new QTableWidget(0, 2, box);
        grid->setObjectName(name);
        grid->horizontalHeader()->hide();
        grid->verticalHeader()->hide();
        grid->setFrameShape(QFrame::NoFrame);
        grid->setColumnWidth(0, 95);
        grid->horizontalHeader()->setStretchLastSection(true);
        // Items are never edited; the values live in the spin boxes placed in column 1.
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setTabKeyNavigation(true);
        // Four rows fit the main window's rectangle panel without scrolling.
        grid->verticalHeader()->setMinimumSectionSize(16);
        grid->verticalHeader()->setDefaultSectionSize(17);
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(1, 0, 1, 0);
        layout->addWidget(grid);
        return box;
    };
    samplingBox_ = makeBox(TOAVIRectSetting::SamplingCaption, samplingGrid_, "FSamplingGrid");
    outputBox_ = makeBox(TOAVIRectSetting::OutputCaption, outputGrid_, "FTargetGrid");
}

// Appends the rows after any existing ones and returns their editors in row order. That order is
// the index order the Show and Read methods use for values.
std::vector<AreaSpinBox*> AreaGridWidget::AddRows(QTableWidget* grid,
                                                  const std::vector<TAreaGridRow>& rows) {
    std::vector<AreaSpinBox*> editors;
    for (const auto& row : rows) {
        const int r = grid->rowCount();
        grid->insertRow(r);
        auto* caption =
            new QTableWidgetItem(QCoreApplication::translate("GridRow", row.Caption.c_str()));
        caption->setToolTip(QString::fromStdString(row.Hint()));
        grid->setItem(r, 0, caption);
        auto* editor = new AreaSpinBox(row, grid);
        grid->setCellWidget(r, 1, editor);
        editors.push_back(editor);
    }
    return editors;
}

void AreaGridWidget::BuildRows(const TAreaGridLimits& limits) {
    // HasRows looks only at the sampling editors, so a second call adds no rows and keeps the
    // first call's ranges.
    if (HasRows())
        return;
    sampling_ = AddRows(samplingGrid_, TOAVIRectSetting::SamplingRows(limits));
    output_ = AddRows(outputGrid_, TOAVIRectSetting::OutputRows(limits));
    for (auto* e : sampling_)
        connect(e, &QSpinBox::valueChanged, this, [this] {
            // showing_ is true while the widget sets values itself, so a value from the settings
            // is not echoed back as a user edit.
            if (!showing_)
                Q_EMIT samplingEdited(ReadSamplingRect());
        });
    for (auto* e : output_)
        connect(e, &QSpinBox::valueChanged, this, [this] {
            if (!showing_)
                Q_EMIT outputEdited(ReadOutputSize());
        });
}

void AreaGridWidget::ShowSamplingRect(const TEdgeRect& rect) {
    if (!HasRows())
        return;
    showing_ = true;
    auto values = TOAVIRectSetting::SamplingValues(rect);
    // values[i] goes to the i-th sampling row, in the order AddRows built the rows.
    for (size_t i = 0; i < sampling_.size(); ++i)
        sampling_[i]->setValue(values[i]);
    showing_ = false;
}

TEdgeRect AreaGridWidget::ReadSamplingRect() const {
    std::vector<int> values;
    for (auto* e : sampling_)
        values.push_back(e->value());
    return TOAVIRectSetting::ReadSamplingRect(values);
}

void AreaGridWidget::ShowOutputSize(const TEdgeRect& rect) {
    if (!HasRows())
        return;
    showing_ = true;
    auto values = TOAVIRectSetting::OutputValues(rect);
    for (size_t i = 0; i < output_.size(); ++i)
        output_[i]->setValue(values[i]);
    showing_ = false;
}

TEdgeRect AreaGridWidget::ReadOutputSize() const {
    std::vector<int> values;
    for (auto* e : output_)
        values.push_back(e->value());
    return TOAVIRectSetting::ReadOutputSize(values);
}

void AreaGridWidget::resizeEvent(QResizeEvent* event) {
    // An odd width gives the extra pixel to the output box; for example, 301 splits into 150 and
    // 151.
    const int half = event->size().width() / 2;
    samplingBox_->setGeometry(0, 0, half, event->size().height());
    outputBox_->setGeometry(half, 0, event->size().width() - half, event->size().height());
    QWidget::resizeEvent(event);
}

} // namespace omm::gui
