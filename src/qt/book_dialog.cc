/*
 * Builds the bookmarks dialog and connects its list and buttons to the TBookmarks it was given.
 * Every command that changes the bookmarks goes through Change, which reports an exception through
 * OnError and then calls Refill, so the list is rebuilt from FBookmarks whether or not the change
 * worked. Delete and Rename are enabled only while SelectedRow finds a selected row, and Sort only
 * while there are at least two items. An event filter on the list turns the Delete key into
 * DeleteSelected and consumes Return and Enter.
 */
#include "qt/book_dialog.h"

#include <exception>

#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QVBoxLayout>

#include "qt/qt_text.h"

namespace lexivo {
TBookDi::TBookDi(TBookmarks& bookmarks, QWidget* parent)
    : QDialog(parent, Qt::Tool), FBookmarks(bookmarks) {
  setWindowTitle(QStringLiteral("Bookmarks"));
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);
  FList = new QListWidget(this);
  FList->setSelectionMode(QAbstractItemView::SingleSelection);
  FList->setContextMenuPolicy(Qt::CustomContextMenu);
  FList->installEventFilter(this);
  layout->addWidget(FList, 1);
  auto* buttons = new QHBoxLayout;
  FDelete = new QPushButton(QStringLiteral("Delete"), this);
  FRename = new QPushButton(QStringLiteral("Rename..."), this);
  FSort = new QPushButton(QStringLiteral("Sort"), this);
  FClose = new QPushButton(QStringLiteral("Close"), this);
  // With auto-default off, a focused button does not become the dialog's default button.
  for (QPushButton* b : {FDelete, FRename, FSort, FClose}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);
  // Both start disabled because nothing is selected yet; Refill below recomputes them.
  FDelete->setEnabled(false);
  FRename->setEnabled(false);
  resize(260, 360);

  QObject::connect(FList, &QListWidget::itemClicked, this, [this] { ListClick(); });
  QObject::connect(FList, &QListWidget::itemSelectionChanged, this, [this] {
    const bool any = SelectedRow() >= 0;
    FDelete->setEnabled(any);
    FRename->setEnabled(any);
  });
  QObject::connect(FList, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) { ShowListMenu(pos); });
  QObject::connect(FDelete, &QPushButton::clicked, this, [this] { DeleteSelected(); });
  QObject::connect(FRename, &QPushButton::clicked, this, [this] { AskRename(); });
  QObject::connect(FSort, &QPushButton::clicked, this, [this] { SortList(); });
  QObject::connect(FClose, &QPushButton::clicked, this, [this] { reject(); });
  Refill();
}

int TBookDi::SelectedRow() const {
  const QListWidgetItem* current = FList->currentItem();
  // A list can have a current item that is not selected, so both checks are needed before a row
  // counts.
  return current && current->isSelected() ? FList->row(current) : -1;
}

void TBookDi::Refill() {
  // The row is read before clear(), which drops the selection. It is then reselected, clamped to
  // the new last row: row 4 of a list that shrank to 3 items becomes row 2.
  const int row = SelectedRow();
  FBookmarks.LoadBookmarks();
  FList->clear();
  for (const TBookmark& b : FBookmarks.Items()) FList->addItem(ToQ(b.Word));
  if (row >= 0 && FList->count() > 0) FList->setCurrentRow(std::min(row, FList->count() - 1));
  const bool any = SelectedRow() >= 0;
  FDelete->setEnabled(any);
  FRename->setEnabled(any);
  FSort->setEnabled(FList->count() > 1);
}

void TBookDi::ListClick() {
  const int row = SelectedRow();
  const bool any = row >= 0;
  FDelete->setEnabled(any);
  FRename->setEnabled(any);
  // Only a selected row's text is looked up, and only when OnLookup is set.
  if (any && OnLookup) OnLookup(FList->item(row)->text().toStdU16String());
}

template <typename F>
void TBookDi::Change(F change) {
  try {
    change();
  } catch (const std::exception& e) {
    if (OnError) OnError(QString::fromUtf8(e.what()));
  }
  // Refill runs after success and failure alike, so the list always shows what FBookmarks holds
  // afterwards.
  Refill();
}

void TBookDi::DeleteSelected() {
  const int row = SelectedRow();
  if (row < 0) return;
  // The row is an index into Items(), because Refill adds the items in that order.
  Change([&] { FBookmarks.Delete(static_cast<size_t>(row)); });
  // Refill reselects the row that took the deleted one's place, or the new last row. ListClick
  // then updates the buttons and looks that bookmark up.
  ListClick();
}

void TBookDi::RenameSelected(const std::u16string& word) {
  const int row = SelectedRow();
  if (row < 0) return;
  Change([&] { FBookmarks.Rename(static_cast<size_t>(row), word); });
}

void TBookDi::SortList() {
  Change([&] { FBookmarks.Sort(); });
}

void TBookDi::SaveTo(const QString& path) {
  try {
    // Saving to another file does not change the bookmarks, so this bypasses Change and does not
    // refill.
    FBookmarks.SaveToFile(std::filesystem::path(path.toStdString()));
  } catch (const std::exception& e) {
    if (OnError) OnError(QString::fromUtf8(e.what()));
  }
}

void TBookDi::AskRename() {
  const int row = SelectedRow();
  if (row < 0) return;
  bool ok = false;
  // The field is prefilled with the current text; ok stays false when the user cancels.
  const QString word = QInputDialog::getText(this, QStringLiteral("Rename bookmark"), QStringLiteral("Bookmark:"),
                                             QLineEdit::Normal, FList->item(row)->text(), &ok);
  if (ok) RenameSelected(word.toStdU16String());
}

void TBookDi::AskSaveFile() {
  QFileDialog dialog(this, QStringLiteral("Save bookmarks"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(QStringLiteral("Text file (*.txt *.TXT)"));
  dialog.setDefaultSuffix(QStringLiteral("txt"));
  // Clearing this option makes the dialog ask before it overwrites an existing file.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  SaveTo(dialog.selectedFiles().first());
}

void TBookDi::ShowListMenu(const QPoint& pos) {
  // The menu opens only while the list has items.
  if (FList->count() == 0) return;
  QMenu menu(this);
  QAction* save = menu.addAction(QStringLiteral("Save to file.."));
  // customContextMenuRequested gives positions in the list's viewport, so the position is mapped
  // from the viewport to global coordinates.
  if (menu.exec(FList->viewport()->mapToGlobal(pos)) == save) AskSaveFile();
}

bool TBookDi::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FList && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Delete) {
      DeleteSelected();
      return true;
    }
    // Return and Enter are consumed here, so neither the list nor the dialog handles them.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace lexivo
