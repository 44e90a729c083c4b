/*
 * Reads and writes the IsEnabled property of org.a11y.Status on the session bus's org.a11y.Bus
 * service through the standard D-Bus Properties interface. Each call blocks for at most
 * kTimeoutMs. IsEnabled gives no value when the bus is not connected, the reply is not a normal
 * reply, or the answer is not a bool.
 */
#include "platform/linux/qt_accessibility_switch.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariant>

namespace lexivo {

namespace {

constexpr int kTimeoutMs = 1000;

QDBusMessage PropertyCall(const char* method) {
  QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                  QStringLiteral("org.freedesktop.DBus.Properties"),
                                                  QString::fromLatin1(method));
  // Get takes exactly these two arguments; SetEnabled appends the new value after them for Set.
  m << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled");
  return m;
}

}  // namespace

std::optional<bool> TQtAccessibilitySwitch::IsEnabled() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return std::nullopt;
  const QDBusMessage reply = bus.call(PropertyCall("Get"), QDBus::Block, kTimeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) return std::nullopt;
  // Properties.Get wraps its answer in a D-Bus variant, so the QDBusVariant is unwrapped before
  // its type is checked.
  const QVariant value = reply.arguments().at(0).value<QDBusVariant>().variant();
  if (value.metaType().id() != QMetaType::Bool) return std::nullopt;
  return value.toBool();
}

bool TQtAccessibilitySwitch::SetEnabled(bool on) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusMessage set = PropertyCall("Set");
  set << QVariant::fromValue(QDBusVariant(on));
  return bus.call(set, QDBus::Block, kTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

}  // namespace lexivo
