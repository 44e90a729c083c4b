/*
 * Makes an HTML view through the factory exported by the HTML module, or returns null when that
 * symbol cannot be found.
 */
#include "qt/module_loader.h"
#include "qt/web_browser.h"

namespace lexivo {

TLxWebBrowser* CreateWebBrowser(QWidget* parent, QString* error) {
  using TFactory = TLxWebBrowser* (*)(QWidget*);
  auto factory = reinterpret_cast<TFactory>(ModuleSymbol("lexivo_html.so", "LexivoCreateWebBrowser", error));
  return factory ? factory(parent) : nullptr;
}

}  // namespace lexivo
