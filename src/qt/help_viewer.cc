/*
 * Builds the ordered list of places to look for the help index, and a dialog that shows one page
 * in a rich-text browser with a Close button.
 */
#include "qt/help_viewer.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QUrl>
#include <QVBoxLayout>

#if __has_include("util/install_dirs.h")
#include "util/install_dirs.h"
#endif

namespace lexivo {

QStringList HelpCandidates(const QString& preferred) {
  QStringList out;
  if (!preferred.isEmpty()) out << preferred;
  // The path climbs up from the executable's own folder, so an install whose bin folder sits
  // beside share finds its help without any configured path.
  out << QCoreApplication::applicationDirPath() + QStringLiteral("/../share/doc/lexivo/help/index.html");
#ifdef LEXIVO_DOCDIR
  out << QStringLiteral(LEXIVO_DOCDIR "/help/index.html");
#endif
  out << QStringLiteral("/usr/share/doc/lexivo/help/index.html");
#ifdef LEXIVO_SOURCE_DIR
  out << QStringLiteral(LEXIVO_SOURCE_DIR "/docs/help/index.html");
#endif
  // removeDuplicates keeps the first occurrence, so a preferred path equal to a later default
  // still comes first.
  out.removeDuplicates();
  return out;
}

THelpViewer::THelpViewer(const QString& file, QWidget* parent) : QDialog(parent), FBrowser(new QTextBrowser(this)) {
  setWindowTitle(QStringLiteral("Lexivo help"));
  auto* layout = new QVBoxLayout(this);
  FBrowser->setOpenExternalLinks(true);
  layout->addWidget(FBrowser, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
  layout->addWidget(buttons);
  // A relative `file` is resolved against the working directory before it becomes a file URL, so
  // relative links inside the page resolve beside it.
  FBrowser->setSource(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
  resize(620, 640);
}

}  // namespace lexivo
