/*
 * Keeps a settings file as a list of lines. Each line holds its raw bytes, its own line end and
 * its decoded text. An index records where the first occurrence of each section and key stands,
 * looked up by case-folded name. parse chooses the encoding from the bytes and splits the lines,
 * and lookups go through the index. setValue, removeKey and removeSection edit lines_ and then
 * call reindex, so the stored positions are rebuilt after every edit. Only inserted or edited
 * lines are encoded again, so serialize gives back every other line's bytes exactly as read.
 */
#include "settings/IniDocument.h"

#include "base/CodePages.h"
#include "base/Error.h"

#include <QStringDecoder>

namespace kq::settings {
namespace {

// Bytes that are all ASCII read the same as UTF-8 and as Windows-1252, so parse leaves the choice
// open (Undecided) for settleEncodingFor.
bool isAscii(const QByteArray& bytes) {
    for (const char c : bytes) {
        if (quint8(c) >= 0x80) return false;
    }
    return true;
}

// Stateless: the whole buffer is judged in this one call, with nothing held back for a later call;
// the decoded text is not used.
bool isValidUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString ignored = decoder.decode(bytes);
    return !decoder.hasError();
}

// A header is any trimmed line starting with "["; its name runs to the first "]", or to the end
// when there is none, and is trimmed, so "[ Acesso ] ; x" and "[Acesso" both give "Acesso".
std::optional<QString> sectionOf(const QString& text) {
    const QString t = text.trimmed();
    if (!t.startsWith(QLatin1Char('['))) return std::nullopt;
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    return t.mid(1, close < 0 ? -1 : close - 1).trimmed();
}

struct KeyValue {
    QString key;
    QString value;
};

// A key line: the text before the first "=" is the key, everything after it (blanks around removed, nothing
// else touched) is the value.
std::optional<KeyValue> keyValueOf(const QString& text) {
    const QString t = text.trimmed();
    if (t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('['))) return std::nullopt;
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    // eq of 0 is a line such as "=x", which has no key.
    if (eq <= 0) return std::nullopt;
    KeyValue kv{t.left(eq).trimmed(), t.mid(eq + 1).trimmed()};
    if (kv.key.isEmpty()) return std::nullopt;
    return kv;
}

// Sections and keys are found without regard to case.
QString foldedName(const QString& name) {
    return name.trimmed().toCaseFolded();
}

bool hasLineBreak(const QString& text) {
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// Refuses text that would read back differently: a line break splits the line, "]" ends a header
// early, "=" in a key moves the split (key "a=b" with value "c" reads back as key "a", value
// "b=c"), and a key starting with ";" or "[" reads as a comment or a header.
void checkStorable(const QString& section, const QString& key, const QString& value) {
    const QString where = QStringLiteral("[%1] %2").arg(section, key);
    if (section.trimmed().isEmpty() || hasLineBreak(section) || section.contains(QLatin1Char(']')))
        throw Error(QStringLiteral("Nome de seção inválido no arquivo de configuração: \"%1\"").arg(section));
    if (key.trimmed().isEmpty() || hasLineBreak(key) || key.contains(QLatin1Char('='))
        || key.trimmed().startsWith(QLatin1Char(';')) || key.trimmed().startsWith(QLatin1Char('[')))
        throw Error(QStringLiteral("Nome de chave inválido no arquivo de configuração: %1").arg(where));
    if (hasLineBreak(value))
        throw Error(QStringLiteral("O valor de %1 tem quebra de linha e não cabe em uma linha do arquivo de "
                                   "configuração").arg(where));
}

}  // namespace

IniDocument IniDocument::parse(const QByteArray& rawBytes) {
    IniDocument doc;
    QByteArray bytes = rawBytes;
    // The UTF-8 byte order mark is taken off the lines and kept in the encoding, so serialize
    // writes it back.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        doc.encoding_ = Encoding::Utf8WithBom;
        bytes.remove(0, 3);
    } else if (isAscii(bytes)) {
        doc.encoding_ = Encoding::Undecided;
    } else {
        doc.encoding_ = isValidUtf8(bytes) ? Encoding::Utf8 : Encoding::Windows1252;
    }

    qsizetype start = 0;
    // Splits at "\n" only, and a "\r" just before it moves into the line end: "a\r\nb" gives "a"
    // ending "\r\n" and "b" with no end, and a final "\n" adds no empty line.
    while (start < bytes.size()) {
        const qsizetype nl = bytes.indexOf('\n', start);
        Line line;
        if (nl < 0) {
            line.bytes = bytes.mid(start);
            start = bytes.size();
        } else {
            line.bytes = bytes.mid(start, nl - start);
            line.end = "\n";
            if (line.bytes.endsWith('\r')) {
                line.bytes.chop(1);
                line.end = "\r\n";
            }
            start = nl + 1;
        }
        line.text = doc.encoding_ == Encoding::Windows1252
                        ? codepage::decode(codepage::CodePage::Cp1252, line.bytes)
                        : QString::fromUtf8(line.bytes);
        doc.lines_.append(line);
    }
    // New lines take the end of the first line that has one; with none, newLineEnd_ keeps its
    // initial value.
    for (const Line& line : std::as_const(doc.lines_)) {
        if (!line.end.isEmpty()) {
            doc.newLineEnd_ = line.end;
            break;
        }
    }
    doc.reindex();
    return doc;
}

QByteArray IniDocument::serialize() const {
    QByteArray out;
    if (encoding_ == Encoding::Utf8WithBom) out += "\xEF\xBB\xBF";
    for (const Line& line : lines_) out += line.bytes + line.end;
    return out;
}

std::optional<QString> IniDocument::value(const QString& section, const QString& key) const {
    const SectionIndex* found = findSection(section);
    if (!found) return std::nullopt;
    const int line = findKey(*found, key);
    if (line < 0) return std::nullopt;
    // reindex indexed this line only because keyValueOf parsed it, so the dereference holds.
    return keyValueOf(lines_[line].text)->value;
}

QStringList IniDocument::keys(const QString& section) const {
    const SectionIndex* found = findSection(section);
    return found ? found->keyOrder : QStringList();
}

QStringList IniDocument::sections() const {
    return index_.sectionOrder;
}

bool IniDocument::hasSection(const QString& section) const {
    return findSection(section) != nullptr;
}

void IniDocument::setValue(const QString& section, const QString& key, const QString& value) {
    checkStorable(section, key, value);
    const QString sectionName = section.trimmed();
    const QString keyName = key.trimmed();
    // Settled before any line is encoded, so the edited or new lines use the encoding the new text
    // needs.
    settleEncodingFor(sectionName + keyName + value);
    try {
        // The pointer points into index_, which insertLine leaves alone, so it stays valid until
        // reindex.
        const SectionIndex* found = findSection(sectionName);
        if (!found) {
            insertLine(int(lines_.size()), QLatin1Char('[') + sectionName + QLatin1Char(']'));
            insertLine(int(lines_.size()), keyName + QLatin1Char('=') + value);
        } else if (const int existing = findKey(*found, keyName); existing >= 0) {
            Line& line = lines_[existing];
            // Keeps the key's spelling from the file and drops the blanks around "=": "Host = A"
            // set to "B" becomes "Host=B".
            const QString text = keyValueOf(line.text)->key + QLatin1Char('=') + value;
            line.bytes = encodeLine(text);
            line.text = text;
        } else {
            // Goes after the section's last non-blank line, so the blanks before the next header
            // stay there: header at 3, keys at 4 and 5, a blank at 6 and the next header at 7 put
            // the key at 6.
            int last = found->header;
            for (int i = found->header + 1; i < found->end; ++i) {
                if (!lines_[i].text.trimmed().isEmpty()) last = i;
            }
            insertLine(last + 1, keyName + QLatin1Char('=') + value);
        }
        reindex();
    } catch (const Error& e) {
        throw Error(QStringLiteral("Não foi possível gravar [%1] %2: %3").arg(sectionName, keyName, e.message()));
    }
}

bool IniDocument::removeKey(const QString& section, const QString& key) {
    const SectionIndex* found = findSection(section);
    if (!found) return false;
    const int line = findKey(*found, key);
    if (line < 0) return false;
    // Only the first occurrence goes; a later line with the same key in that section is the one
    // read after reindex.
    lines_.removeAt(line);
    reindex();
    return true;
}

bool IniDocument::removeSection(const QString& section) {
    const SectionIndex* found = findSection(section);
    if (!found) return false;
    // Removes everything up to the next header, comments and blanks included; a repeated header of
    // that name further down then becomes the section found.
    lines_.remove(found->header, found->end - found->header);
    reindex();
    return true;
}

void IniDocument::reindex() {
    index_ = Index();
    int current = -1;  // the section being indexed; -1 before the first one and in a repeated one
    for (int i = 0; i < lines_.size(); ++i) {
        const QString& text = lines_[i].text;
        if (const auto name = sectionOf(text)) {
            if (!index_.sections.isEmpty() && index_.sections.last().end < 0) index_.sections.last().end = i;
            current = -1;
            const QString folded = foldedName(*name);
            if (index_.sectionByName.contains(folded)) continue;
            current = int(index_.sections.size());
            index_.sections.append(SectionIndex{i, -1, {}, {}});
            index_.sectionByName.insert(folded, current);
            index_.sectionOrder.append(*name);
        } else if (current >= 0) {
            const auto kv = keyValueOf(text);
            if (!kv) continue;
            SectionIndex& section = index_.sections[current];
            const QString folded = foldedName(kv->key);
            if (section.keyLines.contains(folded)) continue;
            section.keyLines.insert(folded, i);
            section.keyOrder.append(kv->key);
        }
    }
    if (!index_.sections.isEmpty() && index_.sections.last().end < 0) index_.sections.last().end = int(lines_.size());
}

const IniDocument::SectionIndex* IniDocument::findSection(const QString& section) const {
    const int at = index_.sectionByName.value(foldedName(section), -1);
    return at < 0 ? nullptr : &index_.sections[at];
}

int IniDocument::findKey(const SectionIndex& section, const QString& key) const {
    return section.keyLines.value(foldedName(key), -1);
}

// Undecided is written as Windows-1252, which for ASCII text gives the same bytes as UTF-8.
QByteArray IniDocument::encodeLine(const QString& text) const {
    switch (encoding_) {
    case Encoding::Utf8:
    case Encoding::Utf8WithBom:
        return text.toUtf8();
    case Encoding::Undecided:
    case Encoding::Windows1252:
        break;
    }
    return codepage::encode(codepage::CodePage::Cp1252, text);
}

void IniDocument::insertLine(int index, const QString& text) {
    Line line{encodeLine(text), newLineEnd_, text};
    if (index == lines_.size() && index > 0 && lines_.last().end.isEmpty()) {
        // The file ended without a line end: keep it that way, after the new line.
        lines_.last().end = newLineEnd_;
        line.end.clear();
    }
    lines_.insert(index, line);
}

// A file of plain ASCII commits to an encoding only when the first other character arrives: Windows-1252,
// the encoding the suite's programs read, unless the text has a character Windows-1252 lacks.
void IniDocument::settleEncodingFor(const QString& text) {
    // A chosen encoding stays; for an Undecided file, "ç" settles Windows-1252 while a Chinese
    // character, which Windows-1252 lacks, settles UTF-8.
    if (encoding_ != Encoding::Undecided) return;
    bool ascii = true;
    for (const QChar c : text) ascii = ascii && c.unicode() < 0x80;
    if (ascii) return;
    encoding_ = codepage::tryEncode(codepage::CodePage::Cp1252, text) ? Encoding::Windows1252 : Encoding::Utf8;
}

}  // namespace kq::settings
