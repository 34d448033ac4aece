#pragma once
// A sequence kept as a randomised balanced tree (a treap ordered by position) whose nodes know
// their subtree sizes and parents: reading, inserting or removing at an index, finding the index
// of an element from its handle and a binary search all take O(log n) expected steps, whatever
// the values are. Elements never move in memory, so a handle stays valid until the element is
// removed, also across StableSort and Reverse.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

template <typename T>
class CRankedList {
    struct Node {
        explicit Node(T v, uint32_t p) : value(std::move(v)), priority(p) {}
        T value;
        Node* left = nullptr;
        Node* right = nullptr;
        Node* parent = nullptr;
        size_t size = 1;
        uint32_t priority;
    };

public:
    // Names one element; valid until that element is erased or the list cleared.
    using Handle = const Node*;

    CRankedList() = default;
    CRankedList(const CRankedList&) = delete;
    CRankedList& operator=(const CRankedList&) = delete;
    ~CRankedList() { clear(); }

    size_t size() const { return Size(m_root); }
    bool empty() const { return m_root == nullptr; }

    T& operator[](size_t index) { return NodeAt(index)->value; }
    const T& operator[](size_t index) const { return NodeAt(index)->value; }
    static const T& Value(Handle handle) { return handle->value; }

    void clear() {
        // Iteratively, so no depth of the tree reaches the stack.
        std::vector<Node*> pending;
        if (m_root != nullptr) pending.push_back(m_root);
        while (!pending.empty()) {
            Node* node = pending.back();
            pending.pop_back();
            if (node->left != nullptr) pending.push_back(node->left);
            if (node->right != nullptr) pending.push_back(node->right);
            delete node;
        }
        m_root = nullptr;
    }

    // Inserts before the element at `index` (at the end when index == size()).
    Handle insert(size_t index, T value) {
        Node* node = new Node(std::move(value), NextPriority());
        if (m_root == nullptr) {
            m_root = node;
            return node;
        }
        // Down to the leaf place of the new element, counting it into every subtree on the way.
        Node* at = m_root;
        for (;;) {
            ++at->size;
            const size_t leftSize = Size(at->left);
            Node*& next = index <= leftSize ? at->left : at->right;
            if (index > leftSize) index -= leftSize + 1;
            if (next == nullptr) {
                next = node;
                node->parent = at;
                break;
            }
            at = next;
        }
        while (node->parent != nullptr && node->parent->priority < node->priority) RotateUp(node);
        return node;
    }

    void push_back(T value) { insert(size(), std::move(value)); }

    void erase(size_t index) { Erase(NodeAt(index)); }
    void erase(Handle handle) { Erase(const_cast<Node*>(handle)); }

    // The element's position in the sequence.
    size_t IndexOf(Handle handle) const {
        size_t index = Size(handle->left);
        for (const Node* node = handle; node->parent != nullptr; node = node->parent) {
            if (node == node->parent->right) index += Size(node->parent->left) + 1;
        }
        return index;
    }

    // The first index whose element `after(element)` holds for, given that the elements for
    // which it holds form a suffix (the partition point of a sorted sequence).
    template <typename After>
    size_t PartitionPoint(After after) const {
        size_t result = size();
        size_t base = 0;
        for (const Node* node = m_root; node != nullptr;) {
            if (after(node->value)) {
                result = base + Size(node->left);
                node = node->left;
            } else {
                base += Size(node->left) + 1;
                node = node->right;
            }
        }
        return result;
    }

    template <typename Visit>
    void ForEach(Visit visit) const {
        size_t index = 0;
        std::vector<const Node*> path;
        for (const Node* node = m_root; node != nullptr || !path.empty();) {
            if (node != nullptr) {
                path.push_back(node);
                node = node->left;
                continue;
            }
            node = path.back();
            path.pop_back();
            visit(index++, node->value);
            node = node->right;
        }
    }

    // Reorders the elements with std::stable_sort; handles stay valid.
    template <typename Less>
    void StableSort(Less less) {
        std::vector<Node*> nodes = TakeNodes();
        std::stable_sort(nodes.begin(), nodes.end(), [&less](const Node* a, const Node* b) {
            return less(a->value, b->value);
        });
        Link(nodes);
    }

    // The same as StableSort with a comparison of keys, for a key that one call of `keyOf`
    // gives for each element: the keys are taken once, side by side, so that the sort compares
    // a compact array instead of following every element's pointers at each comparison.
    template <typename KeyOf>
    void StableSortByKey(KeyOf keyOf, bool ascending) {
        std::vector<Node*> nodes = TakeNodes();
        using Key = decltype(keyOf(nodes.front()->value));
        std::vector<std::pair<Key, Node*>> keyed;
        keyed.reserve(nodes.size());
        for (Node* node : nodes) keyed.emplace_back(keyOf(node->value), node);
        std::stable_sort(keyed.begin(), keyed.end(), [ascending](const auto& a, const auto& b) {
            return ascending ? a.first < b.first : b.first < a.first;
        });
        for (size_t i = 0; i < keyed.size(); ++i) nodes[i] = keyed[i].second;
        Link(nodes);
    }

    void Reverse() {
        std::vector<Node*> nodes = TakeNodes();
        std::reverse(nodes.begin(), nodes.end());
        Link(nodes);
    }

private:
    static size_t Size(const Node* node) { return node == nullptr ? 0 : node->size; }
    static void Resize(Node* node) { node->size = 1 + Size(node->left) + Size(node->right); }

    uint32_t NextPriority() {
        // xorshift32: cheap, and the same tree shapes on every run.
        m_random ^= m_random << 13;
        m_random ^= m_random >> 17;
        m_random ^= m_random << 5;
        return m_random;
    }

    Node* NodeAt(size_t index) const {
        Node* node = m_root;
        for (;;) {
            const size_t leftSize = Size(node->left);
            if (index == leftSize) return node;
            if (index < leftSize) {
                node = node->left;
            } else {
                index -= leftSize + 1;
                node = node->right;
            }
        }
    }

    // Replaces `from` by `to` in the link of `from`'s parent (or as the root).
    void Relink(Node* parent, const Node* from, Node* to) {
        if (parent == nullptr) {
            m_root = to;
        } else if (parent->left == from) {
            parent->left = to;
        } else {
            parent->right = to;
        }
        if (to != nullptr) to->parent = parent;
    }

    // Lifts `node` above its parent, keeping the in-order sequence.
    void RotateUp(Node* node) {
        Node* parent = node->parent;
        Relink(parent->parent, parent, node);
        if (node == parent->left) {
            parent->left = node->right;
            if (parent->left != nullptr) parent->left->parent = parent;
            node->right = parent;
        } else {
            parent->right = node->left;
            if (parent->right != nullptr) parent->right->parent = parent;
            node->left = parent;
        }
        parent->parent = node;
        Resize(parent);
        Resize(node);
    }

    void Erase(Node* node) {
        // Down until it has at most one child, then splice it out.
        while (node->left != nullptr && node->right != nullptr) {
            RotateUp(node->left->priority > node->right->priority ? node->left : node->right);
        }
        Node* parent = node->parent;
        Relink(parent, node, node->left != nullptr ? node->left : node->right);
        for (Node* up = parent; up != nullptr; up = up->parent) --up->size;
        delete node;
    }

    std::vector<Node*> TakeNodes() {
        std::vector<Node*> nodes;
        nodes.reserve(size());
        ForEachNode([&nodes](Node* node) { nodes.push_back(node); });
        m_root = nullptr;
        return nodes;
    }

    template <typename Visit>
    void ForEachNode(Visit visit) {
        std::vector<Node*> path;
        for (Node* node = m_root; node != nullptr || !path.empty();) {
            if (node != nullptr) {
                path.push_back(node);
                node = node->left;
                continue;
            }
            node = path.back();
            path.pop_back();
            Node* right = node->right;
            visit(node);
            node = right;
        }
    }

    // Builds the tree of `nodes` in this order, keeping each node's priority (a Cartesian tree:
    // one pass with the right spine on a stack), then sets the subtree sizes bottom-up.
    void Link(const std::vector<Node*>& nodes) {
        std::vector<Node*> spine;
        for (Node* node : nodes) {
            node->left = node->right = node->parent = nullptr;
            Node* last = nullptr;
            while (!spine.empty() && spine.back()->priority < node->priority) {
                last = spine.back();
                spine.pop_back();
            }
            node->left = last;
            if (last != nullptr) last->parent = node;
            if (!spine.empty()) {
                spine.back()->right = node;
                node->parent = spine.back();
            }
            spine.push_back(node);
        }
        m_root = spine.empty() ? nullptr : spine.front();
        // Children before parents: a node's size needs its subtrees'.
        std::vector<Node*> order;
        order.reserve(nodes.size());
        if (m_root != nullptr) order.push_back(m_root);
        for (size_t i = 0; i < order.size(); ++i) {
            if (order[i]->left != nullptr) order.push_back(order[i]->left);
            if (order[i]->right != nullptr) order.push_back(order[i]->right);
        }
        for (auto it = order.rbegin(); it != order.rend(); ++it) Resize(*it);
    }

    Node* m_root = nullptr;
    uint32_t m_random = 2463534242u;
};
