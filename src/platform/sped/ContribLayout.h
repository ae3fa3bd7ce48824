#pragma once

#include <QByteArrayView>
#include <QtGlobal>
#include <span>

namespace kq::sped {

enum class FieldType : char { Text = 'C', Number = 'N' };

struct FieldRule {
    const char* name;
    FieldType type;
    qint16 size;     // 0: no fixed size
    bool exactSize;  // the value must have exactly `size` characters
    qint8 decimals;  // -1: a whole number (or not a number)
    bool required;
};

struct RegisterRule {
    const char* code;
    int level;           // 0 for the file's first and last register, 1 for a block's opening and closing
    const char* parent;  // the register this one must stand under; empty at levels 0 and 1
    std::span<const FieldRule> fields;
};

// Every EFD-Contribuições register this program writes, in file order.
const std::span<const RegisterRule> registerRules();
// Nothing for a register this program does not write.
const RegisterRule* findRegisterRule(QByteArrayView code);

// The blocks of an EFD-Contribuições file, in the order they must appear.
inline constexpr char kBlockOrder[] = "0ACDFIMP19";
// Position of a block in kBlockOrder, -1 for a character that names no block.
int blockIndex(char block);

}  // namespace kq::sped
