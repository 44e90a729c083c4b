/*
 * Loads optional shared objects on first use and returns addresses of symbols inside them.
 * ModuleFolders builds the search order: the folder of the file that holds ModuleSymbol (found
 * with dladdr), then the application folder if a QCoreApplication exists, then LEXIVO_MODULEDIR,
 * with duplicates removed. ModuleSymbol keeps one TLoaded per file name in a static map. The
 * folder search and dlopen run only when that name is first inserted, and later calls just call
 * dlsym on the cached handle or repeat the cached error.
 */
#include "qt/module_loader.h"

#include <dlfcn.h>

#include <map>
#include <string>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "util/install_dirs.h"

namespace lexivo {

namespace {

QStringList ModuleFolders() {
  QStringList folders;
  Dl_info info{};
  // dladdr on this function's own address gives the executable or the shared library it was linked
  // into, so a host that loads this code as a library still searches beside that library.
  if (dladdr(reinterpret_cast<void*>(&ModuleSymbol), &info) != 0 && info.dli_fname)
    folders << QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalPath();
  if (QCoreApplication::instance()) folders << QCoreApplication::applicationDirPath();
  folders << QStringLiteral(LEXIVO_MODULEDIR);
  folders.removeDuplicates();
  return folders;
}

struct TLoaded {
  void* Handle = nullptr;
  QString Error;
};

}  // namespace

void* ModuleSymbol(const char* file, const char* symbol, QString* error) {
  // Tried once per process: a missing module stays missing.
  static std::map<std::string, TLoaded> modules;
  // A failed load is cached too, so its folders are not searched again.
  auto [it, inserted] = modules.try_emplace(file);
  TLoaded& module = it->second;
  if (inserted) {
    for (const QString& folder : ModuleFolders()) {
      const QString path = QDir(folder).filePath(QString::fromLatin1(file));
      if (!QFileInfo::exists(path)) continue;
      module.Handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
      if (module.Handle) break;
      // Only the last dlopen failure's text is kept; a later folder that loads wins anyway.
      module.Error = QString::fromLocal8Bit(dlerror());
    }
    if (!module.Handle && module.Error.isEmpty())
      module.Error = QStringLiteral("the module %1 is not installed").arg(QString::fromLatin1(file));
  }
  void* address = module.Handle ? dlsym(module.Handle, symbol) : nullptr;
  if (!address && error)
    *error = module.Handle ? QStringLiteral("%1 is not a Lexivo module").arg(QString::fromLatin1(file)) : module.Error;
  return address;
}

}  // namespace lexivo
