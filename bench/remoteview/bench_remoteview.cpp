// The remote view left capturing: captures per second and the program's resident memory at every interval, with
// the growth from the first interval to the last. Run under the screen to measure (an X display, or
// QT_QPA_PLATFORM=offscreen): bench_remoteview [--seconds 600] [--every 60]
#include "BenchOptions.h"
#include "dbf/FolderConnection.h"
#include "release/ui/fRemotCliente.h"
#include "settings/IniFile.h"
#include "ui/QtDialogs.h"
#include "ui/ToolContext.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

// Reads /proc/self/statm, whose second field is the resident page count, and multiplies it by 4 to
// give kilobytes on the basis of 4 kB pages. Where that file cannot be opened (a system without
// /proc), it answers -1.
qint64 residentKilobytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return -1;
    return statm.readAll().split(' ').value(1).toLongLong() * 4;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int seconds = kq::bench::intOption(args, QStringLiteral("--seconds"), 600);
    const int every = kq::bench::intOption(args, QStringLiteral("--every"), 60);

    // Makes the temporary folder the current directory, so anything the window writes by relative
    // path lands there and goes away with the folder when it is destroyed.
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    kq::settings::IniFile ini(folder.filePath(QStringLiteral("KQFerramentas.ini")));
    kq::dbf::FolderConnection unused(kq::dbf::FolderConnection::connectionString(folder.path()));
    kq::ui::QtDialogs dialogs;
    // One folder connection, opened on the empty temporary folder, fills all three connection
    // places of the context.
    kq::ui::ToolContext context{unused, unused, unused, ini, dialogs};
    kq::release::TfrmremotCliente window(context);
    window.show();

    int captures = 0;
    // Each timeout of the window's child timer named tImagem counts as one capture.
    QObject::connect(window.findChild<QTimer*>(QStringLiteral("tImagem")), &QTimer::timeout, [&] { ++captures; });
    const QSize screen = QGuiApplication::primaryScreen()->size();
    std::printf("remote view: screen %dx%d, %d s, a line every %d s\n", screen.width(), screen.height(), seconds, every);
    std::printf("%8s %10s %12s %10s\n", "s", "captures", "captures/s", "RSS kB");

    QElapsedTimer clock;
    qint64 firstRss = -1;
    int lastCaptures = 0;
    QTimer report;
    // The first report records the baseline memory. Each report divides the captures since the
    // previous report by `every`: for example, 1200 then 1800 captures with every=60 prints 10.0.
    QObject::connect(&report, &QTimer::timeout, [&] {
        const qint64 rss = residentKilobytes();
        if (firstRss < 0) firstRss = rss;
        std::printf("%8lld %10d %12.1f %10lld\n", clock.elapsed() / 1000, captures,
                    double(captures - lastCaptures) / every, rss);
        std::fflush(stdout);
        lastCaptures = captures;
        // The run stops at the first report at or past `seconds`: with 600 and 60, that is the
        // tenth report.
        if (clock.elapsed() >= qint64(seconds) * 1000) {
            std::printf("memory growth from the first line to the last: %lld kB\n", rss - firstRss);
            app.quit();
        }
    });
    clock.start();
    report.start(every * 1000);
    // The capture starts only after the clock and the report timer have started, so every capture
    // falls inside the measured time.
    window.findChild<QPushButton*>(QStringLiteral("btIniciar"))->click();
    return app.exec();
}
