/*
 * Implements the view: painting, clicks, the cursor and tooltips all go through ItemList, which
 * calls Items afresh each time, and through DefItemAt. FMarked is the only state. It holds the
 * index of the box a click marked; Refresh clears it unless keep_mark holds and the index is still
 * in range, and PaintDefItems draws it as a selection. A single-click action is checked before the
 * box test, so an item with such an action is reported instead of being marked.
 */
#include "qt/definitions_view.h"

#include <algorithm>

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

#include "qt/def_item_painter.h"

namespace lexivo {
namespace {

// Only Definition and Examples items count as boxes that can be marked or searched for words.
bool IsBox(const TDefItem& item) {
  return item.Kind == TDefItemKind::Definition || item.Kind == TDefItemKind::Examples;
}

bool IsSingleClick(TClickAction a) {
  return a == TClickAction::LookUp || a == TClickAction::SelectSense || a == TClickAction::PlaySound ||
         a == TClickAction::ShowPronHelp;
}

}  // namespace

TDefinitionsView::TDefinitionsView(const TQtFontMetrics& fonts, QWidget* parent) : QWidget(parent), FFonts(fonts) {
  // Mouse tracking delivers moves with no button held, so the cursor follows the item under the
  // pointer.
  setMouseTracking(true);
  setAutoFillBackground(true);
  // The view fills with Base, the same colour SenseSelectionColor compares against.
  setBackgroundRole(QPalette::Base);
}

const std::vector<TDefItem>& TDefinitionsView::ItemList() const {
  // The static empty list lets a reference be returned when Items is unset.
  static const std::vector<TDefItem> kNone;
  return Items ? Items() : kNone;
}

void TDefinitionsView::Refresh(int width, int min_height, bool keep_mark) {
  // A mark past the new item count is dropped even when keep_mark is set.
  if (!keep_mark || FMarked >= static_cast<int>(ItemList().size())) FMarked = -1;
  const int content = ContentHeight ? ContentHeight() : 0;
  // Content 300 with min_height 500 gives 500, and content 700 gives 704. The width is kept at
  // least 1.
  resize(std::max(1, width), std::max(min_height, content + 4));
  update();
}

void TDefinitionsView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  PaintDefItems(painter, ItemList(), FFonts, palette(), event->rect(), FMarked);
  if (ItemList().empty() && !EmptyHint.isEmpty()) {
    // The hint uses the disabled text colour, which greys it.
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(rect().adjusted(12, 12, -12, -12), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, EmptyHint);
  }
}

void TDefinitionsView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  const std::vector<TDefItem>& items = ItemList();
  const int i = DefItemAt(items, event->position().toPoint());
  // The single-click action is checked first; the box test runs only when there is no such action.
  if (i >= 0 && IsSingleClick(items[static_cast<size_t>(i)].Click)) {
    if (OnItemClick) OnItemClick(i);
    return;
  }
  if (i >= 0 && IsBox(items[static_cast<size_t>(i)])) {
    FMarked = i;
    update();
    if (OnBoxEnter) OnBoxEnter(i);
    return;
  }
  // A click on no item or on a non-box unmarks. OnBoxExit fires only if something was marked.
  if (FMarked >= 0) {
    FMarked = -1;
    update();
    if (OnBoxExit) OnBoxExit();
  }
}

void TDefinitionsView::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt delivers a press before every double click, so a double click in a box has already marked
  // it.
  if (event->button() != Qt::LeftButton) return;
  const std::vector<TDefItem>& items = ItemList();
  const QPoint point = event->position().toPoint();
  const int i = DefItemAt(items, point);
  if (i < 0) return;
  const TDefItem& item = items[static_cast<size_t>(i)];
  // LookUpOnDoubleClick is checked first; word lookup applies only to boxes.
  if (item.Click == TClickAction::LookUpOnDoubleClick) {
    if (OnItemDoubleClick) OnItemDoubleClick(i);
  } else if (IsBox(item)) {
    const std::u16string word = WordAt(item, point, FFonts);
    if (!word.empty() && OnWordDoubleClick) OnWordDoubleClick(word);
  }
}

void TDefinitionsView::mouseMoveEvent(QMouseEvent* event) {
  const std::vector<TDefItem>& items = ItemList();
  const int i = DefItemAt(items, event->position().toPoint());
  const bool hand = i >= 0 && items[static_cast<size_t>(i)].HandCursor;
  setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
  QWidget::mouseMoveEvent(event);
}

void TDefinitionsView::contextMenuEvent(QContextMenuEvent* event) {
  const std::vector<TDefItem>& items = ItemList();
  const int i = DefItemAt(items, event->pos());
  const std::u16string word =
      i >= 0 && IsBox(items[static_cast<size_t>(i)]) ? WordAt(items[static_cast<size_t>(i)], event->pos(), FFonts) : u"";
  // This is called even when the pointer is over no item, with i as -1 and an empty word.
  if (OnContextMenu) OnContextMenu(i, word, event->globalPos());
}

bool TDefinitionsView::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const std::vector<TDefItem>& items = ItemList();
    const int i = DefItemAt(items, help->pos());
    if (i >= 0 && !items[static_cast<size_t>(i)].Hint.empty())
      QToolTip::showText(help->globalPos(), QString::fromStdU16String(items[static_cast<size_t>(i)].Hint), this,
                         ItemRect(items[static_cast<size_t>(i)]));
    else
      QToolTip::hideText();
    // Tooltip events are always consumed, so QWidget's own tooltip handling never runs.
    return true;
  }
  return QWidget::event(event);
}

}  // namespace lexivo
