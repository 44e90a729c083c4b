// TBookDi: the bookmarks dialog ("Bookmarks"), a resizable tool window beside the
// dictionary window. It lists the bookmarks, most recent first; clicking one looks it up
// in the window. "Delete" (or the Delete key) removes the selected bookmark, "Rename..."
// changes it, "Sort" sorts the list alphabetically without regard to case and drops
// repeats, "Close" (or Esc) closes the dialog; the list's context menu saves the list to
// a text file. Every change is saved at once (TBookmarks saves atomically); a failed
// save is reported and the list shows what the file holds.
//
// Not modal. GUI thread only.
#ifndef LEXIVO_QT_BOOK_DIALOG_H_
#define LEXIVO_QT_BOOK_DIALOG_H_

#include <functional>
#include <string>

#include <QDialog>
#include <QListWidget>
#include <QPushButton>

#include "window/bookmarks.h"

namespace lexivo {

class TBookDi : public QDialog {
 public:
  // `bookmarks` must outlive the dialog.
  TBookDi(TBookmarks& bookmarks, QWidget* parent);

  // Fills the list from the bookmarks, keeping the selected row where it can.
  void Refill();
  // The list's click handler: "Delete" and "Rename..." follow the selection, and the
  // selected bookmark is looked up.
  void ListClick();

  // Looks a bookmark up in the dictionary window.
  std::function<void(const std::u16string& word)> OnLookup;
  // Reports a failure (a file that could not be written).
  std::function<void(const QString& message)> OnError;

  QListWidget* List() const { return FList; }
  QPushButton* DeleteButton() const { return FDelete; }
  QPushButton* RenameButton() const { return FRename; }
  QPushButton* SortButton() const { return FSort; }

  // The commands, also for tests.
  void DeleteSelected();
  // Renames the selected bookmark to `word`; blank text changes nothing.
  void RenameSelected(const std::u16string& word);
  void SortList();
  // Writes the list to `path` ("Save to file..").
  void SaveTo(const QString& path);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Runs a change of the bookmarks; a failure is reported and the list refilled.
  template <typename F>
  void Change(F change);
  // The selected row, or -1 (a current row that is not selected does not count).
  int SelectedRow() const;
  void ShowListMenu(const QPoint& pos);
  void AskRename();
  void AskSaveFile();

  TBookmarks& FBookmarks;
  QListWidget* FList;
  QPushButton* FDelete;
  QPushButton* FRename;
  QPushButton* FSort;
  QPushButton* FClose;
};

}  // namespace lexivo

#endif  // LEXIVO_QT_BOOK_DIALOG_H_
