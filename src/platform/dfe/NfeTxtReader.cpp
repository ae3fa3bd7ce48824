/*
 * Turns NF-e TXT text into an NfeTree with one "NFeTxt" root and an NFe/infNFe pair under it for
 * each "A" record. Each "A" record also yields one NfeDocument. Each line is split at "|", and its
 * upper-cased tag and field count pick a layout from NfeTxtLayout. applyRecord then walks that
 * layout's path from the current infNFe, making elements as needed, and stores the line's fields
 * there. The dialect read from an "A" record governs every line up to the next "A".
 */
#include "dfe/NfeTxtReader.h"

#include "base/Error.h"
#include "dfe/NfeTxtLayout.h"

#include <QStringDecoder>

#include <string>
#include <vector>

namespace kq::dfe {

namespace {

constexpr std::string_view kFirstRecord = "NOTAFISCAL|";

std::string_view trimmedLine(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    return line;
}

// The fields of a record line after its tag; the "|" that closes the line does not open another field.
std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (true) {
        const size_t bar = line.find('|', start);
        fields.push_back(line.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    // For example, "A|4.00|NFe35|" splits into "A", "4.00", "NFe35", "" and then loses the
    // trailing empty field, leaving two fields after the tag.
    if (fields.size() > 1 && line.back() == '|') fields.pop_back();
    return fields;
}

std::string upperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return upper;
}

// Follows a record's path from `infNFe`, making the elements it needs.
int target(NfeTree& tree, int infNFe, std::string_view path) {
    int element = infNFe;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        const bool fresh = step.back() == '+';
        if (fresh) step.remove_suffix(1);
        // A "+" step skips the lookup, so each such record starts a new element, such as a new
        // det, pag or vol.
        const int existing = fresh ? NfeTree::kNone : tree.lastChild(element, step);
        element = existing != NfeTree::kNone ? existing : tree.addElement(element, step);
    }
    return element;
}

void store(NfeTree& tree, int element, std::string_view fieldName, std::string_view value) {
    // Empty fields make no element at all, so a blank optional field leaves no empty child in the
    // tree.
    if (value.empty() || fieldName == "-") return;
    if (fieldName.front() == '@')
        tree.addAttribute(element, fieldName.substr(1), value);
    else
        tree.appendText(tree.addElement(element, fieldName), value);
}

void applyRecord(NfeTree& tree, int infNFe, const txt::RecordLayout& layout, const std::vector<std::string_view>& fields) {
    const int element = target(tree, infNFe, layout.path);
    std::string_view names = layout.fields;
    // Index 0 is the tag. The loop stops at whichever ends first, the line or the layout's names,
    // so surplus fields are dropped.
    for (size_t i = 1; i < fields.size() && !names.empty(); ++i) {
        const size_t bar = names.find('|');
        store(tree, element, names.substr(0, bar), fields[i]);
        names = bar == std::string_view::npos ? std::string_view() : names.substr(bar + 1);
    }
}

txt::Dialect dialectOf(const std::vector<std::string_view>& aRecord) {
    const std::string_view version = aRecord.size() > 1 ? aRecord[1] : std::string_view();
    if (!version.starts_with('4')) return txt::V310;
    // "A|4.00|NFe35|" has two fields after its tag and is read as V400Sebrae. "A|4.00|NFe35||" has
    // three and is read as V400. Any version not starting with "4", or a missing one, is read as
    // V310.
    return aRecord.size() - 1 == 2 ? txt::V400Sebrae : txt::V400;
}

// The text as UTF-8: the layout asks for plain ASCII, but emitters on Windows write their code page.
QByteArray asUtf8(const QByteArray& content) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(content);
    // The decoded text only serves to test validity. Valid UTF-8 is returned unchanged, and
    // anything else is reinterpreted byte by byte as Latin-1.
    if (!utf8.hasError()) return content;
    return QString::fromLatin1(content).toUtf8();
}

}  // namespace

std::optional<NfeFile> readNfeTxt(const QByteArray& raw, const QString& fileName) {
    QByteArray content = raw;
    if (content.startsWith("\xEF\xBB\xBF")) content.remove(0, 3);
    const qsizetype start = content.indexOf(kFirstRecord.data());
    // Only blanks may come before "NOTAFISCAL|". Anything else means the text is not this layout,
    // and the caller is left to try XML.
    if (start < 0 || !content.left(start).trimmed().isEmpty()) return std::nullopt;
    const QByteArray text = asUtf8(content.mid(start));

    auto tree = std::make_shared<NfeTree>(size_t(text.size()) * 2);
    const int root = tree->addElement(NfeTree::kNone, "NFeTxt");

    std::vector<NfeDocument> documents;
    int infNFe = NfeTree::kNone;
    txt::Dialect dialect = txt::V400;
    const std::string_view all(text.constData(), size_t(text.size()));
    size_t lineStart = 0;
    while (lineStart < all.size()) {
        size_t end = all.find('\n', lineStart);
        if (end == std::string_view::npos) end = all.size();
        const std::string_view line = trimmedLine(all.substr(lineStart, end - lineStart));
        lineStart = end + 1;
        if (line.empty()) continue;
        const auto fields = splitFields(line);
        const std::string tag = upperCase(fields[0]);
        // The "A" line falls through to the layout lookup as well. Its version and Id become the
        // versao and Id attributes of the infNFe it has just made.
        if (tag == "A") {
            dialect = dialectOf(fields);
            infNFe = tree->addElement(tree->addElement(root, "NFe"), "infNFe");
            documents.push_back(NfeDocument{NfeElement(tree.get(), infNFe), NfeElement()});
        }
        if (infNFe == NfeTree::kNone) continue;  // "NOTAFISCAL" and anything before the first document
        if (const auto* layout = txt::findRecordLayout(tag, dialect, int(fields.size()) - 1))
            applyRecord(*tree, infNFe, *layout, fields);
    }
    // Reached when the text begins with "NOTAFISCAL|" but no "A" record follows.
    if (documents.empty())
        throw Error(QStringLiteral("%1 começa como um arquivo TXT de NF-e mas não contém documento (nenhum registro \"A\")").arg(fileName));
    return NfeFile(std::move(tree), std::move(documents));
}

}  // namespace kq::dfe
