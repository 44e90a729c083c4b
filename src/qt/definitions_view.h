// TDefinitionsView: draws items of the definitions panel's layout model and reports what
// the user does with them. The window shows the panel's items in one (inside a scroll
// area) and the information line's items in another. The view reads the items anew on
// every paint through Items, so the window only calls Refresh() after a command changed
// the model; it never keeps an item across a callback, since a callback may lay the
// model out again.
//
// A click on a definition or examples box marks the whole box as selected (there is no
// selection of part of a box); a double click in a box reports the word under the
// pointer, and the context menu offers the word under the pointer. GUI thread only.
#ifndef LEXIVO_QT_DEFINITIONS_VIEW_H_
#define LEXIVO_QT_DEFINITIONS_VIEW_H_

#include <functional>
#include <string>
#include <vector>

#include <QString>
#include <QWidget>

#include "qt/qt_font_metrics.h"
#include "window/definitions_layout.h"

namespace lexivo {

class TDefinitionsView : public QWidget {
 public:
  // `fonts` must outlive the view.
  TDefinitionsView(const TQtFontMetrics& fonts, QWidget* parent = nullptr);

  // The items to draw, and the height they take.
  std::function<const std::vector<TDefItem>&()> Items;
  std::function<int()> ContentHeight;
  // Shown, greyed, while there are no items (an empty window says what to do).
  QString EmptyHint;

  // A single click on an item whose action is LookUp, SelectSense, PlaySound or
  // ShowPronHelp.
  std::function<void(int item)> OnItemClick;
  // A double click on an item whose action is LookUpOnDoubleClick.
  std::function<void(int item)> OnItemDoubleClick;
  // A click marked box `item` (a definition or its examples); a click elsewhere
  // unmarked it.
  std::function<void(int item)> OnBoxEnter;
  std::function<void()> OnBoxExit;
  // A double click on `word` inside a box.
  std::function<void(const std::u16string& word)> OnWordDoubleClick;
  // The context menu is wanted at `global` over `item` (-1: elsewhere), where the
  // pointer rests on `word` ("" when on none).
  std::function<void(int item, const std::u16string& word, QPoint global)> OnContextMenu;

  // The model changed: sizes the view to its content (at least `min_height`, the
  // visible height of its scroll area) and repaints. `keep_mark`: the marked box is
  // still the user's choice.
  void Refresh(int width, int min_height, bool keep_mark);
  // The marked box, or -1.
  int MarkedItem() const { return FMarked; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool event(QEvent* event) override;

 private:
  const std::vector<TDefItem>& ItemList() const;

  const TQtFontMetrics& FFonts;
  int FMarked = -1;
};

}  // namespace lexivo

#endif  // LEXIVO_QT_DEFINITIONS_VIEW_H_
