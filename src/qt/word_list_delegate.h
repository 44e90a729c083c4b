// TWordListDelegate: draws the rows of the word list while a basic-word list of the
// user's is in use: the word (bold when the row's font is, that is when it is a basic
// word) 2 pixels from the left, then its usage suffix (" [...]") in blue unless the row
// is selected. Without such a list, rows are drawn as the style draws them.
//
// GUI thread only.
#ifndef LEXIVO_QT_WORD_LIST_DELEGATE_H_
#define LEXIVO_QT_WORD_LIST_DELEGATE_H_

#include <functional>

#include <QStyledItemDelegate>

namespace lexivo {

class TWordListDelegate : public QStyledItemDelegate {
 public:
  explicit TWordListDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}

  // Whether the split drawing applies (a basic-word list is loaded).
  std::function<bool()> SplitDrawing;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace lexivo

#endif  // LEXIVO_QT_WORD_LIST_DELEGATE_H_
