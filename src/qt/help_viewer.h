// The window's help, shown inside the program (no web browser needed): a dialog with a
// text browser over the help pages (docs/help), found beside an installed program, in
// the installed documentation, or in the source tree of a build.
//
// GUI thread only.
#ifndef LEXIVO_QT_HELP_VIEWER_H_
#define LEXIVO_QT_HELP_VIEWER_H_

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QTextBrowser>

namespace lexivo {

// The places the help's index.html is looked for, in order: `preferred` (when not
// empty), beside the program (../share/doc/lexivo/help), the configured documentation
// folder, /usr/share/doc/lexivo/help, then the source tree of this build.
QStringList HelpCandidates(const QString& preferred);

class THelpViewer : public QDialog {
 public:
  // Shows `file` (an HTML page); its links to other pages open here, web links in the
  // desktop's browser.
  THelpViewer(const QString& file, QWidget* parent);
  QTextBrowser* Browser() const { return FBrowser; }

 private:
  QTextBrowser* FBrowser;
};

}  // namespace lexivo

#endif  // LEXIVO_QT_HELP_VIEWER_H_
