// ini_writer FILE SECTION PREFIX COUNT: writes the keys PREFIX0 ... PREFIX<COUNT-1> to FILE one at a time,
// as a program saving its settings does; the writer half of the test of programs writing at once.
// ini_writer --hold FILE: takes FILE's lock, says "held" and waits to be killed.
#include "base/Error.h"
#include "settings/IniFile.h"
#include "settings/SettingsLock.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3 && args[1] == u"--hold") {
        const kq::settings::SettingsLock lock(args[2]);
        std::printf("held\n");
        std::fflush(stdout);
        QThread::sleep(600);
        return 0;
    }
    if (args.size() != 5) return 2;
    kq::settings::IniFile ini(args[1]);
    const int count = args[4].toInt();
    try {
        for (int i = 0; i < count; ++i) ini.writeString(args[2], args[3] + QString::number(i), QString::number(i));
    } catch (const kq::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
