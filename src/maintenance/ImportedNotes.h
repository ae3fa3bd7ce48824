#pragma once

#include <QString>
#include <cstdint>

namespace kq::sql {
class Connection;
}

namespace kq::maintenance {

// "AJ. NOTAS IMP. XML": every entry note of "arq_ent1" marked as imported from XML ("o1" = "S"), in one
// statement (all notes or none). Answers how many rows it updated.
std::int64_t markEntryNotesImported(sql::Connection& connection);

inline const QString kNotesQuestion = QStringLiteral("CONSIDERAR TODAS A NOTAS DE ENTRADAS JA IMPORTADAS?");
inline const QString kNotesQuestionTitle = QStringLiteral("Atenção");
inline const QString kNotesDone = QStringLiteral("NOTAS AJUSTADAS PARA IMPORTADA!");

}  // namespace kq::maintenance
