/*
 * Finds a register's layout rule by its four-character code and gives a block letter's position in
 * the fixed block order.
 */
#include "sped/ContribLayout.h"

#include "sped/SpedLine.h"

#include <QHash>
#include <cstring>

namespace kq::sped {

const RegisterRule* findRegisterRule(QByteArrayView code) {
    if (code.size() != 4) return nullptr;  // every register code has four characters
    // Built once, on the first call, from registerRules() and keyed by registerKey. The rules live
    // in static storage, so the stored pointers stay valid.
    static const QHash<quint32, const RegisterRule*> byKey = [] {
        QHash<quint32, const RegisterRule*> rules;
        for (const RegisterRule& rule : registerRules()) rules.insert(registerKey(rule.code), &rule);
        return rules;
    }();
    return byKey.value(registerKey(code), nullptr);
}

int blockIndex(char block) {
    // For '\0', strchr would find the string's terminating zero and return an index, so that
    // character is turned away first.
    if (block == '\0') return -1;
    const char* found = std::strchr(kBlockOrder, block);
    return found ? int(found - kBlockOrder) : -1;
}

}  // namespace kq::sped
