#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kq::settings {

// The lines of a sectioned settings file, kept as the bytes they were read as: a line that no edit touches
// is written back exactly as it was (comments, blanks, spacing, its own line end).
class IniDocument {
public:
    enum class Encoding {
        Undecided,  // new or plain ASCII: written as Windows-1252 unless a value needs UTF-8
        Windows1252,
        Utf8,
        Utf8WithBom,
    };

    // Splits and decodes file contents: UTF-8 when the bytes are valid UTF-8, otherwise Windows-1252.
    static IniDocument parse(const QByteArray& bytes);
    QByteArray serialize() const;

    Encoding encoding() const { return encoding_; }

    std::optional<QString> value(const QString& section, const QString& key) const;
    QStringList keys(const QString& section) const;
    QStringList sections() const;
    bool hasSection(const QString& section) const;

    // Replaces the key's line, or adds it at the end of its section (a new section goes at the end of the
    // file). Throws kq::Error when the text cannot be stored in the file's encoding or would break the line
    // structure (a line break, a key with "=", a section with "]").
    void setValue(const QString& section, const QString& key, const QString& value);
    // Both answer whether anything changed.
    bool removeKey(const QString& section, const QString& key);
    bool removeSection(const QString& section);

private:
    struct Line {
        QByteArray bytes;  // without the line end
        QByteArray end;    // "\r\n", "\n", or empty for a last line without one
        QString text;      // decoded
    };

    // Where the first occurrence of each section and of each key in it stands; rebuilt after every edit.
    struct SectionIndex {
        int header = -1;
        int end = -1;  // the next section's header, or the number of lines
        QHash<QString, int> keyLines;
        QStringList keyOrder;
    };
    struct Index {
        QList<SectionIndex> sections;
        QHash<QString, int> sectionByName;
        QStringList sectionOrder;
    };

    void reindex();
    const SectionIndex* findSection(const QString& section) const;
    int findKey(const SectionIndex& section, const QString& key) const;
    Line makeLine(const QString& text) const;
    QByteArray encodeLine(const QString& text) const;
    void insertLine(int index, const QString& text);
    void settleEncodingFor(const QString& text);

    QList<Line> lines_;
    Index index_;
    Encoding encoding_ = Encoding::Undecided;
    QByteArray newLineEnd_ = "\r\n";
};

}  // namespace kq::settings
