/*
 * Paints one word-list row in two parts when SplitDrawing says so. The style draws the background,
 * selection and focus with the text emptied; the text is then split at its first " [" and drawn as
 * the word in the row's font followed by the suffix in plain weight. When the callback is unset or
 * returns false, the base delegate paints the row unchanged.
 */
#include "qt/word_list_delegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace lexivo {

void TWordListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  // An unset callback counts as false.
  if (!SplitDrawing || !SplitDrawing()) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  const QString text = opt.text;
  // The background (with the selection and focus marks) as the style draws it.
  opt.text.clear();
  const QWidget* widget = opt.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

  // For example, "run [informal]" gives the word "run" and the suffix " [informal]" with its
  // leading space; text without " [" is all word.
  const qsizetype split = text.indexOf(QStringLiteral(" ["));
  const QString word = split < 0 ? text : text.left(split);
  const QString suffix = split < 0 ? QString() : text.mid(split);
  const bool selected = opt.state & QStyle::State_Selected;
  const QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
  const QColor normal = opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);

  painter->save();
  QRect r = opt.rect.adjusted(2, 0, 0, 0);
  painter->setFont(opt.font);  // bold for a basic word
  painter->setPen(normal);
  painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, word);
  if (!suffix.isEmpty()) {
    // The suffix starts where the word ends, measured in the row's own font (bold for a basic
    // word).
    r.setLeft(r.left() + QFontMetrics(opt.font).horizontalAdvance(word));
    QFont plain = opt.font;
    plain.setBold(false);
    painter->setFont(plain);
    // On a selected row both parts take the highlighted-text colour.
    painter->setPen(selected ? normal : QColor(Qt::blue));
    painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, suffix);
  }
  painter->restore();
}

}  // namespace lexivo
