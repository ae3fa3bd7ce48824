/*
 * Builds an NfeTree straight from XML text, restricted to a plain subset, so that common emitter
 * output avoids the libxml2 path. First the whole text must be well-formed UTF-8 of characters XML
 * allows. Then a cursor walks it, parsing tags, text, CDATA, comments and processing instructions,
 * and adds elements by local name with their attributes and text. Any input outside the subset
 * makes it answer false: non-ASCII names, DOCTYPE, undeclared or foreign prefixes, non-UTF-8
 * declarations, or unknown entities. The tree may then hold part of the document, which is why the
 * loader starts a fresh tree before falling back to libxml2. Signature subtrees and namespace
 * declarations are read but not stored.
 */
#include "dfe/NfeXmlScanner.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kq::dfe {

namespace {

// These are XML's four blank characters. Other control characters are already refused by
// isPlainXmlText.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Character classes by byte, so the loops over names and texts test each byte once.
enum CharClass : unsigned char { kNameStart = 1, kNameChar = 2, kTextSpecial = 4, kAttributeSpecial = 8 };

// Each byte gets a bit set. Name starts are letters and "_". Name characters add digits, "." and
// "-". Bytes from 0x80 up and ":" are in no name class, so names stop there. kTextSpecial marks
// the bytes that keep a text run from being copied as it is: "&" for references, "\r" for line
// ends, and "]" for the "]]>" check. kAttributeSpecial marks the bytes that decode changes in a
// value.
constexpr std::array<unsigned char, 256> makeClasses() {
    std::array<unsigned char, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        const bool digit = (c >= '0' && c <= '9') || c == '.' || c == '-';
        classes[size_t(c)] = (letter ? kNameStart | kNameChar : 0) | (digit ? kNameChar : 0) |
                             (c == '&' || c == '\r' || c == ']' ? kTextSpecial : 0) |
                             (c == '&' || c == '\r' || c == '\n' || c == '\t' ? kAttributeSpecial : 0);
    }
    return classes;
}
// Computed at compile time, so each class test is one table load.
constexpr std::array<unsigned char, 256> kClasses = makeClasses();

// The cast makes bytes from 0x80 up index 128 to 255 rather than go negative when char is signed.
bool is(char c, CharClass charClass) { return kClasses[static_cast<unsigned char>(c)] & charClass; }
bool isNameStart(char c) { return is(c, kNameStart); }
bool isNameChar(char c) { return is(c, kNameChar); }

// Accepts tab, line feed, carriage return and the Unicode ranges XML 1.0 allows. This leaves out
// the other controls, the surrogates D800 to DFFF, and FFFE and FFFF.
bool isXmlChar(std::uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Every byte belongs to well-formed UTF-8 of a character that XML allows. Eight ASCII bytes at a time
// where none is a control character.
bool isPlainXmlText(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;
    while (p < end) {
        if (end - p >= 8) {
            std::uint64_t word;
            // memcpy loads eight bytes from any alignment. If the word has a byte of 0x80 or more,
            // it fails the test below, as does a byte under 0x20, because subtracting 0x20 borrows
            // and sets the high bit that ~word keeps. A failed test only sends the next character
            // through the exact byte-by-byte path, so any borrow that spills into a neighbouring
            // byte costs time, not correctness. Tab and line ends also take that path.
            std::memcpy(&word, p, 8);
            // No byte with its high bit set and none below 0x20.
            if (((word | ((word - 0x20 * kOnes) & ~word)) & kHigh) == 0) {
                p += 8;
                continue;
            }
        }
        const unsigned lead = *p;
        if (lead < 0x80) {
            // Only tab, line feed and carriage return are allowed below 0x20.
            if (lead < 0x20 && lead != '\t' && lead != '\n' && lead != '\r') return false;
            ++p;
            continue;
        }
        // The lead byte gives the length. 110xxxxx is followed by one byte, 1110xxxx by two,
        // 11110xxx by three. Stray continuation bytes and leads from 0xF8 up are refused.
        int follow;
        std::uint32_t code;
        if ((lead & 0xE0) == 0xC0) {
            follow = 1;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            follow = 2;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            follow = 3;
            code = lead & 0x07;
        } else {
            return false;
        }
        // The sequence needs follow + 1 bytes from p. If only follow or fewer are left, it is cut
        // off at the end of the text.
        if (end - p <= follow) return false;
        for (int i = 1; i <= follow; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            code = (code << 6) | (p[i] & 0x3F);
        }
        // Rejects overlong forms. For example, C0 80 decodes to 0, which is below 0x80. isXmlChar
        // then rejects surrogates such as ED A0 80 (D800) and codes above 10FFFF. C3 A9 decodes to
        // E9, which passes.
        constexpr std::uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        if (code < kSmallest[follow] || !isXmlChar(code)) return false;
        p += follow + 1;
    }
    return true;
}

bool holdsAny(std::string_view text, CharClass charClass) {
    for (const char c : text)
        if (is(c, charClass)) return true;
    return false;
}

// Callers pass only codes that isXmlChar accepted, so the value never exceeds 10FFFF and at most
// four bytes are written. For example, E9 gives C3 A9.
void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// Every string_view it holds points into the content it was given, which it does not own, so that
// content must outlive it. attributes_ and decoded_ are refilled by each start tag and used before
// the next one.
class Scanner {
public:
    Scanner(std::string_view content, NfeTree& tree)
        : p_(content.data()), end_(content.data() + content.size()), tree_(tree) {
        open_.reserve(16);
        attributes_.reserve(8);
    }

    // The order is as follows. An optional byte-order mark. The declaration, but only when "<?xml"
    // is followed by a blank; "<?xml-stylesheet" is instead read as an ordinary instruction by
    // misc. Leading misc. Exactly one root start tag. Content until the root closes. Trailing
    // misc, after which the input must be fully used. A self-closing root leaves open_ empty, so
    // the loop does not run. A DOCTYPE fails at the start tag.
    bool run() {
        if (left() >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
        if (startsWith("<?xml") && left() > 5 && isSpace(p_[5]) && !declaration()) return false;
        if (!misc()) return false;
        if (p_ == end_ || *p_ != '<' || !startTag()) return false;
        while (!open_.empty())
            if (!content()) return false;
        return misc() && p_ == end_;
    }

private:
    // name is the tag as written, with its prefix, and it is compared against the end tag.
    struct Open {
        std::string_view name;
        int element;  // NfeTree::kNone inside the signature
    };
    // The value stays a raw view unless decoding was needed. In that case decoded gives its slot
    // in decoded_.
    struct PendingAttribute {
        std::string_view name;
        std::string_view value;
        int decoded = -1;  // index into decoded_ when the value needed decoding
    };

    std::ptrdiff_t left() const { return end_ - p_; }
    bool startsWith(std::string_view text) const {
        return size_t(left()) >= text.size() && std::memcmp(p_, text.data(), text.size()) == 0;
    }
    void skipSpace() {
        while (p_ < end_ && isSpace(*p_)) ++p_;
    }
    // Returns null when the text does not occur in the rest of the input.
    const char* find(std::string_view text) const {
        const std::string_view rest(p_, size_t(left()));
        const size_t at = rest.find(text);
        return at == std::string_view::npos ? nullptr : p_ + at;
    }

    // <?xml version="1.0" encoding="UTF-8" standalone="no"?> with the pseudo-attributes in that order.
    bool declaration() {
        // run has checked that "<?xml" and a blank are here.
        p_ += 5;
        constexpr std::string_view names[] = {"version", "encoding", "standalone"};
        int next = 0;
        for (;;) {
            // Each pseudo-attribute needs a blank before it. "?>" may follow the last value
            // directly.
            const bool spaced = p_ < end_ && isSpace(*p_);
            skipSpace();
            if (startsWith("?>")) {
                p_ += 2;
                // Accepted only if version was seen.
                return next > 0;
            }
            if (!spaced) return false;
            std::string_view name, value;
            if (!pseudoAttribute(name, value)) return false;
            // The search starts at next, so the names must come in this order and each at most
            // once. "encoding" before "version" fails, because version is not found at index 2 or
            // later.
            int at = next;
            while (at < 3 && names[at] != name) ++at;
            if (at == 3 || (next == 0 && at != 0)) return false;  // version comes first, each at most once
            if (at == 0 && value != "1.0") return false;
            // Only UTF-8, in any case, since the text has already been checked as UTF-8. Other
            // encodings return false and go to libxml2.
            if (at == 1 && !equalsIgnoringCase(value, "UTF-8")) return false;
            if (at == 2 && value != "yes" && value != "no") return false;
            next = at + 1;
        }
    }
    bool pseudoAttribute(std::string_view& name, std::string_view& value) {
        const char* start = p_;
        while (p_ < end_ && isNameChar(*p_)) ++p_;
        name = std::string_view(start, size_t(p_ - start));
        // The empty-name test comes after the value is read, and either failure rejects the
        // declaration.
        return quotedValue(value) && !name.empty();
    }
    // `= "value"` or `= 'value'` after a name, blanks allowed around the sign; the cursor ends past the quote.
    bool quotedValue(std::string_view& value) {
        skipSpace();
        if (p_ == end_ || *p_ != '=') return false;
        ++p_;
        skipSpace();
        if (p_ == end_ || (*p_ != '"' && *p_ != '\'')) return false;
        const char quote = *p_++;
        const void* close = std::memchr(p_, quote, size_t(left()));
        if (!close) return false;
        value = std::string_view(p_, size_t(static_cast<const char*>(close) - p_));
        p_ = static_cast<const char*>(close) + 1;
        return true;
    }
    // Compares ASCII letters without regard to case. Other bytes must be equal.
    static bool equalsIgnoringCase(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            char x = a[i], y = b[i];
            if (x >= 'a' && x <= 'z') x = char(x - 32);
            if (y >= 'a' && y <= 'z') y = char(y - 32);
            if (x != y) return false;
        }
        return true;
    }

    // Blanks, comments and processing instructions before and after the root element.
    bool misc() {
        for (;;) {
            skipSpace();
            if (startsWith("<!--")) {
                if (!comment()) return false;
            } else if (startsWith("<?")) {
                if (!processingInstruction()) return false;
            } else {
                return true;
            }
        }
    }
    bool comment() {
        p_ += 4;
        const char* dashes = find("--");
        // XML allows no "--" inside a comment, so the first "--" must be followed by ">". For
        // example, "<!-- a -- b -->" fails.
        if (!dashes || dashes + 2 >= end_ || dashes[2] != '>') return false;
        p_ = dashes + 3;
        return true;
    }
    bool processingInstruction() {
        p_ += 2;
        const char* start = p_;
        if (p_ == end_ || !isNameStart(*p_)) return false;
        while (p_ < end_ && isNameChar(*p_)) ++p_;
        // The target "xml", in any case, is reserved. A declaration is accepted only at the very
        // start, through declaration().
        if (equalsIgnoringCase(std::string_view(start, size_t(p_ - start)), "xml")) return false;
        // The target must be followed by a blank or by "?>" directly.
        if (p_ < end_ && !isSpace(*p_) && !startsWith("?>")) return false;
        const char* close = find("?>");
        if (!close) return false;
        p_ = close + 2;
        return true;
    }

    // One step inside the root element: a run of text or one piece of markup.
    bool content() {
        if (*p_ != '<') return text();
        // A lone "<" at the end of the input.
        if (left() < 2) return false;
        switch (p_[1]) {
        case '/':
            return endTag();
        case '?':
            return processingInstruction();
        case '!':
            if (startsWith("<!--")) return comment();
            if (startsWith("<![CDATA[")) return cdata();
            // Any other "<!" construct, such as DOCTYPE inside the root, is outside the subset.
            return false;
        default:
            return startTag();
        }
    }

    // open_ is never empty when this is called from content, because run calls content only while
    // an element is open.
    int currentElement() const { return open_.back().element; }

    void appendText(std::string_view text) {
        if (!text.empty() && currentElement() != NfeTree::kNone) tree_.appendText(currentElement(), text);
    }

    // A text run extends to the next "<". If none is found, elements are still open at the end of
    // the input.
    bool text() {
        const char* start = p_;
        const void* lt = std::memchr(p_, '<', size_t(left()));
        if (!lt) return false;  // the root element is never closed
        p_ = static_cast<const char*>(lt);
        const std::string_view run(start, size_t(p_ - start));
        // Runs without "&", "\r" or "]" are stored as they are, which is the common case.
        if (!holdsAny(run, kTextSpecial)) {
            appendText(run);
            return true;
        }
        // XML forbids "]]>" in character data.
        if (run.find("]]>") != std::string_view::npos) return false;
        scratch_.clear();
        if (!decode(run, scratch_, false)) return false;
        appendText(scratch_);
        return true;
    }

    bool cdata() {
        // Skips "<![CDATA[". The content is taken literally, except for line ends.
        p_ += 9;
        const char* close = find("]]>");
        if (!close) return false;
        const std::string_view run(p_, size_t(close - p_));
        p_ = close + 3;
        // Both "\r\n" and a lone "\r" become "\n", as in the text path. The result joins the
        // element's text like any other text.
        if (run.find('\r') == std::string_view::npos) {
            appendText(run);
            return true;
        }
        scratch_.clear();
        for (size_t i = 0; i < run.size(); ++i) {
            if (run[i] != '\r') {
                scratch_ += run[i];
            } else {
                scratch_ += '\n';
                if (i + 1 < run.size() && run[i + 1] == '\n') ++i;
            }
        }
        appendText(scratch_);
        return true;
    }

    // Line ends become "\n"; in an attribute value every literal blank character becomes a space. The
    // five predefined entities and character references are replaced; any other reference fails.
    static bool decode(std::string_view in, std::string& out, bool attribute) {
        // For example, the attribute value "a&amp;b\tc" becomes "a&b c", and the text "x\r\ny"
        // becomes "x\ny". A "\r\n" pair counts as one line end.
        for (size_t i = 0; i < in.size(); ++i) {
            const char c = in[i];
            if (c == '\r') {
                if (i + 1 < in.size() && in[i + 1] == '\n') ++i;
                out += attribute ? ' ' : '\n';
            } else if (attribute && (c == '\n' || c == '\t')) {
                out += ' ';
            } else if (c == '&') {
                const size_t semicolon = in.find(';', i + 1);
                // "&amp" with no ";" after it fails.
                if (semicolon == std::string_view::npos) return false;
                if (!reference(in.substr(i + 1, semicolon - i - 1), out)) return false;
                // The loop's ++i then moves past the ";".
                i = semicolon;
            } else {
                out += c;
            }
        }
        return true;
    }
    static bool reference(std::string_view name, std::string& out) {
        if (name == "lt") out += '<';
        else if (name == "gt") out += '>';
        else if (name == "amp") out += '&';
        else if (name == "quot") out += '"';
        else if (name == "apos") out += '\'';
        else if (name.size() >= 2 && name[0] == '#') {
            // Only a lowercase "x" marks hexadecimal, so "#X41" fails in the digit loop.
            const bool hex = name[1] == 'x';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            // At most eight digits keep the value within 32 bits, at most FFFFFFFF or 99999999,
            // before isXmlChar judges it. "#x41" gives "A", and "#233" gives E9.
            if (digits.empty() || digits.size() > 8) return false;
            std::uint32_t code = 0;
            for (const char d : digits) {
                int value;
                if (d >= '0' && d <= '9') value = d - '0';
                else if (hex && d >= 'a' && d <= 'f') value = d - 'a' + 10;
                else if (hex && d >= 'A' && d <= 'F') value = d - 'A' + 10;
                else return false;
                code = code * (hex ? 16 : 10) + std::uint32_t(value);
            }
            // Refuses codes XML forbids, such as "#0" or "#xD800".
            if (!isXmlChar(code)) return false;
            appendUtf8(out, code);
        } else {
            return false;
        }
        return true;
    }

    // A name of ASCII letters, digits, "_", "." and "-"; it stops at a colon. Names beyond ASCII are
    // left to libxml2.
    bool name(std::string_view& out) {
        // Stops at the first byte outside the name class, including ":" and any byte from 0x80 up.
        const char* start = p_;
        if (p_ == end_ || !isNameStart(*p_)) return false;
        while (p_ < end_ && isNameChar(*p_)) ++p_;
        out = std::string_view(start, size_t(p_ - start));
        return true;
    }

    // An element name, with at most one namespace prefix; `local` is the part after the prefix.
    bool qualifiedName(std::string_view& qualified, std::string_view& prefix, std::string_view& local) {
        // For example, "nfe:infNFe" gives prefix "nfe", local "infNFe" and the whole as qualified.
        // A second colon is left under the cursor, and the caller then fails.
        const char* start = p_;
        if (!name(local)) return false;
        prefix = {};
        if (p_ < end_ && *p_ == ':') {
            prefix = local;
            ++p_;
            if (!name(local)) return false;
        }
        qualified = std::string_view(start, size_t(p_ - start));
        return true;
    }

    // A linear search over the declarations in scope, which are few in fiscal documents.
    bool declared(std::string_view prefix) const {
        for (const Declaration& d : declarations_)
            if (d.prefix == prefix) return true;
        return false;
    }

    bool startTag() {
        // Skips "<".
        ++p_;
        std::string_view tag, prefix, local;
        if (!qualifiedName(tag, prefix, local)) return false;
        attributes_.clear();
        decoded_.clear();
        bool empty = false;
        for (;;) {
            // Each attribute must be preceded by a blank, so `<a x="1"y="2">` fails.
            const bool spaced = p_ < end_ && isSpace(*p_);
            skipSpace();
            if (p_ == end_) return false;
            if (*p_ == '>') {
                ++p_;
                break;
            }
            if (startsWith("/>")) {
                p_ += 2;
                empty = true;
                break;
            }
            if (!spaced || !attribute()) return false;
        }
        if (open_.empty() && rootSeen_) return false;
        rootSeen_ = true;

        // The depth of the new element, with the root at 1. Its own prefix declarations are
        // recorded with it, so closeElement drops them when it ends.
        const size_t depth = open_.size() + 1;
        for (const PendingAttribute& a : attributes_) {
            if (a.name.substr(0, 6) != "xmlns:") continue;
            // An empty prefixed declaration is outside the subset and goes to libxml2. Default
            // declarations are not tracked, since unprefixed names need none.
            if (a.value.empty()) return false;
            declarations_.push_back(Declaration{a.name.substr(6), depth});
        }
        // The prefix must be declared on this element or on an ancestor. The reserved "xml" prefix
        // is sent to libxml2.
        if (!prefix.empty() && (prefix == "xml" || !declared(prefix))) return false;

        const int parent = open_.empty() ? NfeTree::kNone : open_.back().element;
        // An open parent with kNone means the cursor is inside a Signature, so its whole subtree
        // gets kNone. Matching is by local name, so "ds:Signature" is skipped too, and "nfe:NFe"
        // is stored as "NFe".
        const bool skipped = (!open_.empty() && parent == NfeTree::kNone) || local == "Signature";
        int element = NfeTree::kNone;
        if (!skipped) {
            element = tree_.addElement(parent, local);
            for (const PendingAttribute& a : attributes_) {
                // Namespace declarations are not kept as attributes.
                if (a.name == "xmlns" || a.name.substr(0, 6) == "xmlns:") continue;
                tree_.addAttribute(element, a.name, a.decoded >= 0 ? std::string_view(decoded_[size_t(a.decoded)]) : a.value);
            }
        }
        open_.push_back(Open{tag, element});
        // A self-closing tag is pushed and closed at once, so its declarations are scoped the same
        // way.
        if (empty) closeElement();
        return true;
    }

    void closeElement() {
        while (!declarations_.empty() && declarations_.back().depth >= open_.size()) declarations_.pop_back();
        open_.pop_back();
    }

    bool attribute() {
        PendingAttribute a;
        if (!name(a.name)) return false;
        // The only prefixed attributes accepted are "xmlns:p" declarations. Others, such as
        // "xsi:...", fail and go to libxml2.
        if (p_ < end_ && *p_ == ':') {
            // Only namespace declarations may carry a prefix here; they are not attributes of the element.
            if (a.name != "xmlns") return false;
            ++p_;
            std::string_view prefix;
            if (!name(prefix)) return false;
            a.name = std::string_view(a.name.data(), size_t(p_ - a.name.data()));
        }
        // A repeated attribute name is not well-formed.
        for (const PendingAttribute& other : attributes_)
            if (other.name == a.name) return false;
        if (!quotedValue(a.value)) return false;
        // XML forbids a literal "<" in an attribute value.
        if (a.value.find('<') != std::string_view::npos) return false;
        if (holdsAny(a.value, kAttributeSpecial)) {
            std::string value;
            if (!decode(a.value, value, true)) return false;
            // An index is stored rather than a view, because decoded_ may reallocate as later
            // attributes of the tag are added.
            a.decoded = int(decoded_.size());
            decoded_.push_back(std::move(value));
        }
        attributes_.push_back(a);
        return true;
    }

    bool endTag() {
        // Skips "</".
        p_ += 2;
        std::string_view tag, prefix, local;
        if (!qualifiedName(tag, prefix, local)) return false;
        skipSpace();
        // The end tag must repeat the innermost open tag as written, prefix included. Blanks may
        // come before ">".
        if (p_ == end_ || *p_ != '>' || tag != open_.back().name) return false;
        ++p_;
        closeElement();
        return true;
    }

    // The cursor, always within [content start, end_].
    const char* p_;
    const char* end_;
    NfeTree& tree_;
    struct Declaration {
        std::string_view prefix;
        size_t depth;  // of the element that declares it
    };

    // The elements being read, innermost last.
    std::vector<Open> open_;
    // The prefix declarations in scope, innermost last.
    std::vector<Declaration> declarations_;
    std::vector<PendingAttribute> attributes_;
    std::vector<std::string> decoded_;
    // A reused buffer for text that needed decoding, so each run does not allocate its own string.
    std::string scratch_;
    bool rootSeen_ = false;
};

}  // namespace

bool scanPlainNfeXml(std::string_view content, NfeTree& tree) {
    // The encoding pass runs first, so the scanner's loops need not handle malformed bytes. A
    // false from either step sends the caller to libxml2.
    if (!isPlainXmlText(content)) return false;
    return Scanner(content, tree).run();
}

}  // namespace kq::dfe
