/*
 * Keeps an insertion-ordered doubly linked list of non-owned pointers, with a hash map from each
 * pointer to its node so membership tests and removal skip the walk. Add and Remove keep the list,
 * the map and the count in step. Clear frees only the nodes, while FreeAll and DeleteAll free the
 * items first. Two process-wide atomic counters track how many lists exist now and the most that
 * ever existed at once.
 */
#include "KeyedObjectList.h"

#include <atomic>
#include <new>

namespace {

std::atomic<int32_t> liveLists{0};
std::atomic<int32_t> mostLiveLists{0};

} // namespace

KeyedObjectList::KeyedObjectList()
{
    const int32_t now = ++liveLists;
    int32_t most = mostLiveLists.load();
    // The peak is raised only while this count exceeds it; a failed exchange reloads `most`, so a
    // larger value stored by another thread ends the loop.
    while (now > most && !mostLiveLists.compare_exchange_weak(most, now)) {
    }
}

KeyedObjectList::~KeyedObjectList()
{
    Clear();
    --liveLists;
}

bool KeyedObjectList::Add(void* item)
{
    if (index.count(item))
        return true;
    // The map entry is made while the unique_ptr still owns the node, so if emplace throws, the
    // node is freed before it is ever linked.
    auto node = std::make_unique<Node>(Node{item, nullptr, last});
    index.emplace(item, node.get());
    Node* n = node.release();
    if (last)
        last->next = n;
    else
        first = n;
    last = n;
    ++count;
    return true;
}

void KeyedObjectList::Remove(void* item)
{
    auto it = index.find(item);
    if (it == index.end())
        return;
    Node* n = it->second;
    index.erase(it);
    (n->prev ? n->prev->next : first) = n->next;
    (n->next ? n->next->prev : last) = n->prev;
    delete n;
    --count;
}

void* KeyedObjectList::GetNth(int32_t n) const
{
    if (n < 1 || n > count)
        return nullptr;
    Node* node = first;
    for (int32_t i = 1; i < n; ++i)
        node = node->next;
    return node->item;
}

void KeyedObjectList::Clear()
{
    for (Node* n = first; n;) {
        Node* next = n->next;
        delete n;
        n = next;
    }
    first = last = nullptr;
    count = 0;
    index.clear();
}

void KeyedObjectList::FreeAll()
{
    for (Node* n = first; n; n = n->next)
        ::operator delete(n->item);
    Clear();
}

void KeyedObjectList::AddAll(const KeyedObjectList& other)
{
    for (Node* n = other.first; n; n = n->next)
        Add(n->item);
}

void KeyedObjectList::WriteTo(MessageStream& stream) const
{
    stream.Write(intptr_t(count));
    for (Node* n = first; n; n = n->next)
        stream.Write(n->item);
}

int32_t KeyedObjectList::LiveLists()
{
    return liveLists.load();
}

int32_t KeyedObjectList::MostLiveLists()
{
    return mostLiveLists.load();
}
