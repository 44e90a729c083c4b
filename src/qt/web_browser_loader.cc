#include "qt/web_browser.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace lexivo {

namespace {

using TFactory = TLxWebBrowser* (*)(QWidget*);

// The folders the module may sit in: beside this code (the program, or the library a
// host loaded), then the installed module folder.
QStringList ModuleFolders() {
  QStringList folders;
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&CreateWebBrowser), &info) != 0 && info.dli_fname)
    folders << QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalPath();
  if (QCoreApplication::instance()) folders << QCoreApplication::applicationDirPath();
  folders << QStringLiteral(LEXIVO_MODULE_DIR);
  folders.removeDuplicates();
  return folders;
}

}  // namespace

TLxWebBrowser* CreateWebBrowser(QWidget* parent, QString* error) {
  static TFactory factory = nullptr;
  static QString load_error;
  static bool tried = false;
  if (!tried) {
    tried = true;
    for (const QString& folder : ModuleFolders()) {
      const QString file = QDir(folder).filePath(QStringLiteral("lexivo_html.so"));
      if (!QFileInfo::exists(file)) continue;
      void* module = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
      if (!module) {
        load_error = QString::fromLocal8Bit(dlerror());
        continue;
      }
      factory = reinterpret_cast<TFactory>(dlsym(module, "LexivoCreateWebBrowser"));
      if (factory) break;
      load_error = file + QStringLiteral(": not a Lexivo HTML module");
    }
    if (!factory && load_error.isEmpty())
      load_error = QStringLiteral("the HTML view module (lexivo_html.so) is not installed");
  }
  if (!factory) {
    if (error) *error = load_error;
    return nullptr;
  }
  return factory(parent);
}

}  // namespace lexivo
