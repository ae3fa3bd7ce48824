/*
 * Makes the copy that leaves out C195 registers. dropC195 feeds each source line to a C195Dropper,
 * which writes kept lines at once and counts them by code, in total and for block C. Block 9 is
 * held back, and finish() either writes it unchanged or rebuilds its counts from what was written.
 * The target is committed only after finish(), because block 9 is written there.
 */
#include "taxpayroll/SpedCopy.h"

#include "sped/LineReader.h"
#include "sped/SpedLine.h"
#include "taxpayroll/SpedCopyFiles.h"

#include <QHash>
#include <QList>

namespace kq::taxpayroll {

namespace {

// Copies lines, leaving out each C195 with the C197 lines under it, and keeps the counts of what it wrote so
// that block 9 (held back until the end: it has one line per register code) can be written anew.
class C195Dropper {
public:
    explicit C195Dropper(copyfiles::Target& out) : out_(out) {}

    void line(QByteArrayView line) {
        const QByteArrayView code = sped::registerCode(line);
        // A C197 is dropped only while a C195 run is open. The run stays open through consecutive
        // C197s and closes at the first other code: for C195, C197, C197, C190, three lines are
        // dropped and C190 is written.
        const bool child = code == "C197" && insideC195_;
        insideC195_ = code == "C195" || child;
        if (insideC195_) {
            ++dropped_;
        } else if (!code.isEmpty() && code.front() == '9') {
            block9_.append(line.toByteArray());
        } else if (code == "C990" && dropped_ > 0) {
            // C990's own line is added to the C lines already written: after C001, C100 and C190,
            // blockC_ is 3 and C990 gets 4. This holds only when C990 follows every C line.
            write(code, replaceField(line, 2, QByteArray::number(blockC_ + 1)));
        } else {
            write(code, line);
        }
    }

    qint64 finish() {
        if (dropped_ == 0) {
            // With nothing dropped, block 9 goes out exactly as read, and its counts are not
            // checked.
            for (const QByteArray& line : block9_) out_.line(line);
            return 0;
        }
        QList<QByteArray> kept;
        for (const QByteArray& line : block9_) {
            const QByteArray listed =
                sped::registerCode(line) == "9900" ? sped::fieldAt(line, 2).toByteArray() : QByteArray();
            // The 9900 line of C195 or C197 goes only when no line of that code was written. C197
            // lines outside a C195 keep their 9900 line.
            if (!listed.isEmpty() && counts_.value(listed) == 0 && (listed == "C195" || listed == "C197")) continue;
            kept.append(line);
        }
        writeBlock9(kept);
        return dropped_;
    }

private:
    void write(QByteArrayView code, QByteArrayView line) {
        out_.line(line);
        ++counts_[code.toByteArray()];
        // C990 counts itself here, as it passes through write() like any kept line.
        if (!code.isEmpty() && code.front() == 'C') ++blockC_;
        ++total_;
    }

    // Every 9900 count, 9990 and 9999 from the lines as they are written now.
    void writeBlock9(const QList<QByteArray>& lines) {
        qint64 lines9900 = 0;
        for (const QByteArray& line : lines) lines9900 += sped::registerCode(line) == "9900";
        const qint64 block9 = lines.size();
        for (const QByteArray& line : lines) {
            const QByteArrayView code = sped::registerCode(line);
            if (code == "9900") {
                const QByteArray listed = sped::fieldAt(line, 2).toByteArray();
                qint64 count = counts_.value(listed);
                // The 9900 count is the number of 9900 lines kept. The three single-line registers
                // of block 9 are not in counts_, so they get 1.
                if (listed == "9900") count = lines9900;
                if (listed == "9001" || listed == "9990" || listed == "9999") count = 1;
                // Any other listed code gets its written count, which is 0 for a code that no
                // longer appears.
                out_.line(replaceField(line, 3, QByteArray::number(count)));
            } else if (code == "9990") {
                out_.line(replaceField(line, 2, QByteArray::number(block9)));
            } else if (code == "9999") {
                // Lines outside block 9 plus block 9 itself: with 100 written and 12 kept in block
                // 9, 9999 gets 112.
                out_.line(replaceField(line, 2, QByteArray::number(total_ + block9)));
            } else {
                out_.line(line);
            }
        }
    }

    copyfiles::Target& out_;
    // Lines written per register code, for block 9's counts.
    QHash<QByteArray, qint64> counts_;
    QList<QByteArray> block9_;
    // C lines written so far, C990 included once it passes.
    qint64 blockC_ = 0;
    qint64 total_ = 0;
    qint64 dropped_ = 0;
    // True from a C195 through the C197 lines that follow it.
    bool insideC195_ = false;
};

}  // namespace

qint64 dropC195(const QString& source, const QString& target) {
    QFile file(source);
    sped::LineReader reader(copyfiles::openSource(file));
    copyfiles::Target out(target);
    C195Dropper dropper(out);
    QByteArrayView line;
    while (reader.next(line)) dropper.line(line);
    const qint64 dropped = dropper.finish();
    out.commit();
    return dropped;
}

}  // namespace kq::taxpayroll
