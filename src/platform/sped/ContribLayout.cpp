#include "sped/ContribLayout.h"

#include <cstring>

namespace kq::sped {

const RegisterRule* findRegisterRule(QByteArrayView code) {
    for (const RegisterRule& rule : registerRules()) {
        if (code == QByteArrayView(rule.code)) return &rule;
    }
    return nullptr;
}

int blockIndex(char block) {
    if (block == '\0') return -1;
    const char* found = std::strchr(kBlockOrder, block);
    return found ? int(found - kBlockOrder) : -1;
}

}  // namespace kq::sped
