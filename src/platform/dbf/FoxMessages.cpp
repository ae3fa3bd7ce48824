/*
 * Turns an SQLite error message about a translated statement into the text a user reads.
 * withFoxNames first maps the names the translation introduced back to FoxPro's and removes the
 * added collations, then inPortuguese matches the whole message against known SQLite message
 * shapes and rebuilds it in Portuguese. Messages that match no shape come back with only the names
 * restored.
 */
#include "dbf/FoxMessages.h"

#include <QRegularExpression>
#include <array>

namespace kq::dbf {

namespace {

// One rewrite: the replacement uses \1 backreferences for QString::replace or %1 placeholders for
// arg, depending on the table it sits in.
struct Rule {
    QRegularExpression pattern;
    QString replacement;
};

QString withFoxNames(QString message) {
    // FOX_LEFT and the like give back the captured name through \1, so FOX_LEFT becomes LEFT.
    static const std::array<Rule, 5> names = {{
        {QRegularExpression(QStringLiteral(R"(\bFOX_(LEFT|RIGHT|ISNULL|BETWEEN)\b)")), QStringLiteral("\\1")},
        {QRegularExpression(QStringLiteral(R"(\bFOX_CONTAINS\b)")), QStringLiteral("$")},
        {QRegularExpression(QStringLiteral(R"(\bFOX_ADD\b)")), QStringLiteral("+")},
        {QRegularExpression(QStringLiteral(R"(\bFOX_SUB\b)")), QStringLiteral("-")},
        {QRegularExpression(QStringLiteral(R"( ?\bCOLLATE (FOXEQ|BINARY)\b)")), QString()},
    }};
    // QString::replace with a pattern rewrites every match, not only the first.
    for (const auto& rule : names) message.replace(rule.pattern, rule.replacement);
    return message;
}

QString inPortuguese(const QString& message) {
    // Each pattern is anchored at both ends, so only a whole message matches and the first
    // matching rule wins.
    static const std::array<Rule, 8> rules = {{
        {QRegularExpression(QStringLiteral(R"(^no such column: (.+)$)")), QStringLiteral("O campo %1 não existe")},
        {QRegularExpression(QStringLiteral(R"re(^near "(.*)": syntax error$)re")),
         QStringLiteral("Erro de sintaxe perto de \"%1\"")},
        {QRegularExpression(QStringLiteral(R"(^incomplete input$)")), QStringLiteral("O comando está incompleto")},
        {QRegularExpression(QStringLiteral(R"(^no such function: (.+)$)")), QStringLiteral("A função %1 não existe")},
        {QRegularExpression(QStringLiteral(R"(^wrong number of arguments to function (.+)$)")),
         QStringLiteral("Número errado de argumentos na função %1")},
        {QRegularExpression(QStringLiteral(R"(^ambiguous column name: (.+)$)")),
         QStringLiteral("O campo %1 é ambíguo: está em mais de uma tabela; escreva tabela.campo")},
        {QRegularExpression(QStringLiteral(R"(^unrecognized token: (.+)$)")),
         QStringLiteral("Símbolo não reconhecido: %1")},
        {QRegularExpression(QStringLiteral(R"(^misuse of aggregate: (.+)$)")),
         QStringLiteral("Uso indevido da função de agregação %1")},
    }};
    for (const auto& rule : rules) {
        const auto m = rule.pattern.match(message);
        if (!m.hasMatch()) continue;
        QString text = rule.replacement;
        // Each capture fills the next %n: "no such column: NOME" becomes "O campo NOME não
        // existe".
        for (int i = 1; i <= m.lastCapturedIndex(); ++i) text = text.arg(m.captured(i));
        return text;
    }
    return message;
}

}  // namespace

// Names are restored before translation, so captured text already shows FoxPro's names.
QString userMessage(const QString& engineMessage) { return inPortuguese(withFoxNames(engineMessage)); }

}  // namespace kq::dbf
