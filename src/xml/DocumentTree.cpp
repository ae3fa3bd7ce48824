/*
 * Flattens TreeNode trees into indented text lines, each root at depth zero, recursing depth
 * first.
 */
#include "xml/DocumentTree.h"

namespace kq::xml {

namespace {
void appendLines(const TreeNode& node, int depth, QStringList& lines) {
    // Depth 2, for example, gives four blanks.
    lines.append(QString(depth * 2, u' ') + node.text);
    for (const auto& child : node.children) appendLines(child, depth + 1, lines);
}
}  // namespace

QStringList indentedLines(const std::vector<TreeNode>& roots) {
    QStringList lines;
    for (const auto& root : roots) appendLines(root, 0, lines);
    return lines;
}

}  // namespace kq::xml
