#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace kq::xml {

// A node of the document tree the XML windows show: its text and its children. A leaf is a label followed
// directly by its value ("nNF= 1305").
struct TreeNode {
    QString text;
    std::vector<TreeNode> children;

    // The new child; the reference holds until the next child is added to this node.
    TreeNode& add(QString childText) {
        children.push_back(TreeNode{std::move(childText), {}});
        return children.back();
    }
};

// The node texts of `roots`, depth first, each indented by two blanks a level.
QStringList indentedLines(const std::vector<TreeNode>& roots);

}  // namespace kq::xml
