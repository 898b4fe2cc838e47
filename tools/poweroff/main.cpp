// PowerOff: asks systemd-logind over the system bus to power the machine off, the way a
// desktop's own shut-down entry does. logind applies its own policy (polkit): an
// ordinary user at the seat may power off; anyone else is refused and told why.
//
// Exit status: 0 when logind accepted the request, 1 when it refused or is not there.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication App(argc, argv);
    QDBusConnection Bus = QDBusConnection::systemBus();
    if (!Bus.isConnected()) {
        std::fprintf(stderr, "PowerOff: the system bus is not reachable: %s\n",
                     qPrintable(Bus.lastError().message()));
        return 1;
    }
    QDBusInterface Manager("org.freedesktop.login1", "/org/freedesktop/login1",
                           "org.freedesktop.login1.Manager", Bus);
    // Interactive: logind may ask the user for a password when policy wants one.
    QDBusReply<void> Reply = Manager.call("PowerOff", true);
    if (!Reply.isValid()) {
        std::fprintf(stderr, "PowerOff: the login manager refused to power off: %s\n",
                     qPrintable(Reply.error().message()));
        return 1;
    }
    return 0;
}
