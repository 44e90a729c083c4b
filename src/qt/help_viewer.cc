#include "qt/help_viewer.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QUrl>
#include <QVBoxLayout>

#include "util/install_dirs.h"

namespace lexivo {

QStringList HelpCandidates(const QString& preferred) {
  QStringList out;
  if (!preferred.isEmpty()) out << preferred;
  const QString exe_dir = QCoreApplication::applicationDirPath();
  out << exe_dir + QStringLiteral("/../share/doc/lexivo/help/index.html") << QStringLiteral(LEXIVO_DOCDIR "/help/index.html")
      << exe_dir + QStringLiteral("/docs/help/index.html");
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
  FBrowser->setSource(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
  resize(620, 640);
}

}  // namespace lexivo
