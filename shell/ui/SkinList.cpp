/*
 * SkinListElement is a text row that draws its text elided between 12 px margins. SkinList is a
 * scroll area that holds its rows in a vertical layout ending in a stretch item; current_ holds
 * the selected index or -1. Each row gets this list as event filter, so presses on rows reach
 * eventFilter, which selects the row and sends the notifications. Keys move the selection over
 * visible rows. The selected row is marked by a "selected" property and re-polished for the style
 * sheet.
 */
#include "shell/ui/SkinList.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>

#include "shell/ui/ControlNotifier.h"
#include "shell/ui/SkinTree.h"

namespace omni {

SkinListElement::SkinListElement(QWidget* parent) : QFrame(parent) {
    setProperty("skinclass", QStringLiteral("ListLabelElement"));
    setMinimumHeight(30);
}

void SkinListElement::SetText(const QString& text) {
    text_ = text;
    update();
}

QSize SkinListElement::sizeHint() const {
    // The 24 px is the 12 px padding on each side that paintEvent leaves.
    return QSize(fontMetrics().horizontalAdvance(text_) + 24, qMax(30, minimumHeight()));
}

void SkinListElement::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (text_.isEmpty()) return;
    QPainter p(this);
    QStyleOption opt;
    opt.initFrom(this);
    p.setPen(opt.palette.color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                               QPalette::WindowText));
    p.drawText(rect().adjusted(12, 0, -12, 0), Qt::AlignVCenter | Qt::AlignLeft,
               fontMetrics().elidedText(text_, Qt::ElideRight, width() - 24));
}

SkinList::SkinList(QWidget* parent) : QScrollArea(parent) {
    setProperty("skinclass", QStringLiteral("List"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column_ = new QWidget;
    column_->setObjectName(QStringLiteral("qt_list_column"));
    SkinTree::MarkHelper(column_);
    layout_ = new QVBoxLayout(column_);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    // The trailing stretch keeps the rows packed at the top. It is always the last layout item,
    // and Count subtracts it.
    layout_->addStretch(1);
    setWidget(column_);
}

int SkinList::Count() const {
    // One row makes the layout count 2; an empty list gives 0.
    return layout_->count() - 1;
}

QWidget* SkinList::Row(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return layout_->itemAt(index)->widget();
}

int SkinList::IndexOf(const QWidget* row) const {
    for (int i = 0; i < Count(); ++i) {
        if (Row(i) == row) return i;
    }
    return -1;
}

void SkinList::InsertRow(QWidget* row, int index) {
    // An out-of-range index appends just before the stretch.
    if (index < 0 || index > Count()) index = Count();
    layout_->insertWidget(index, row);
    row->installEventFilter(this);
    row->setProperty("selected", false);
    // The selection stays on the same row: with current 2, inserting at 1 makes it 3. Inserting at
    // the current index shifts it as well.
    if (current_ >= index && current_ >= 0) ++current_;
    // A row hidden explicitly before insertion stays hidden; any other row is shown.
    if (!row->testAttribute(Qt::WA_WState_ExplicitShowHide)) row->show();
}

QWidget* SkinList::TakeRow(int index) {
    QWidget* row = Row(index);
    if (!row) return nullptr;
    layout_->removeWidget(row);
    row->removeEventFilter(this);
    // The caller now owns the unparented row.
    row->setParent(nullptr);
    if (current_ == index) {
        // Taking the selected row leaves no selection, and no notification is sent.
        current_ = -1;
    } else if (current_ > index) {
        --current_;
    }
    return row;
}

void SkinList::MarkSelected(int index, bool selected) {
    if (QWidget* row = Row(index)) {
        row->setProperty("selected", selected);
        // The style sheet styles [selected="true"]; it reads properties on polish.
        row->style()->unpolish(row);
        row->style()->polish(row);
        row->update();
    }
}

bool SkinList::Select(int index, bool notify) {
    if (index < 0 || index >= Count()) return false;
    const int old = current_;
    if (old != index) {
        // With no previous selection, old is -1 and Row returns null, so nothing is unmarked.
        MarkSelected(old, false);
        current_ = index;
        MarkSelected(index, true);
        ensureWidgetVisible(Row(index), 0, 0);
    }
    // Selecting the row that is already current sends nothing.
    if (notify && old != index) {
        ControlNotifier::SendNotify(this, NotifyType::ItemSelect, static_cast<uintptr_t>(index),
                                    old);
    }
    return true;
}

bool SkinList::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick) {
        return QScrollArea::eventFilter(watched, event);
    }
    auto* row = qobject_cast<QWidget*>(watched);
    const int index = row ? IndexOf(row) : -1;
    if (index < 0) return QScrollArea::eventFilter(watched, event);
    // A press on a disabled row, or anywhere in a disabled list, neither selects nor clicks.
    if (type == QEvent::MouseButtonPress && isEnabled() && row->isEnabled()) {
        setFocus(Qt::MouseFocusReason);
        // The ItemSelect handler may delete the row; the QPointer then skips the ItemClick.
        QPointer<QWidget> alive(row);
        Select(index, true);
        if (alive) ControlNotifier::SendNotify(row, NotifyType::ItemClick);
    } else if (type == QEvent::MouseButtonDblClick && isEnabled()) {
        ControlNotifier::SendNotify(row, NotifyType::ItemActivate);
    }
    // The event is passed on, not consumed, so the row itself still receives the press.
    return QScrollArea::eventFilter(watched, event);
}

int SkinList::NextVisible(int from, int step) const {
    // The loop stops at either end and returns -1 when no visible row is found in that direction.
    for (int i = from; i >= 0 && i < Count(); i += step) {
        if (!Row(i)->isHidden()) return i;
    }
    return -1;
}

void SkinList::keyPressEvent(QKeyEvent* event) {
    int target = -1;
    switch (event->key()) {
        case Qt::Key_Up:
            // With nothing selected, Up starts its search at row 0; Down starts at -1 + 1 = 0.
            target = NextVisible(current_ < 0 ? 0 : current_ - 1, -1);
            break;
        case Qt::Key_Down:
            target = NextVisible(current_ + 1, 1);
            break;
        case Qt::Key_Home:
            target = NextVisible(0, 1);
            break;
        case Qt::Key_End:
            target = NextVisible(Count() - 1, -1);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (QWidget* row = Row(current_))
                ControlNotifier::SendNotify(row, NotifyType::ItemActivate);
            return;
        default:
            QScrollArea::keyPressEvent(event);
            return;
    }
    // When no visible target exists, the selection stays where it is.
    if (target >= 0) Select(target, true);
}

}  // namespace omni
