#pragma once
#include "MessageStream.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

/** An ordered list of object pointers (not owned) with an index for fast
 *  membership tests; an item is listed at most once. [main thread] */
class KeyedObjectList {
public:
    KeyedObjectList();
    KeyedObjectList(const KeyedObjectList&) = delete;
    KeyedObjectList& operator=(const KeyedObjectList&) = delete;
    ~KeyedObjectList();

    /** Appends an item not yet listed; answers true. */
    bool Add(void* item);
    /** Unlinks an item; one not listed is ignored. */
    void Remove(void* item);
    bool Contains(void* item) const { return index.count(item) != 0; }
    /** The item at a 1-based position, null outside 1..count. */
    void* GetNth(int32_t n) const;
    int32_t GetCount() const noexcept { return count; }
    void Clear();
    /** Deletes every item as a T, then clears. */
    template <class T>
    void DeleteAll()
    {
        for (Node* n = first; n; n = n->next)
            delete static_cast<T*>(n->item);
        Clear();
    }
    /** Frees every item with plain operator delete, then clears. */
    void FreeAll();
    /** Adds the other list's items in its order. */
    void AddAll(const KeyedObjectList& other);
    /** Writes the count, then one word per item. */
    void WriteTo(MessageStream& stream) const;

    /** Lists alive now, and the most that were ever alive at once. */
    static int32_t LiveLists();
    static int32_t MostLiveLists();

private:
    struct Node {
        void* item;
        Node* next;
        Node* prev;
    };

public:
    /** Walks a list from its first item. */
    class Iterator {
    public:
        void Attach(const KeyedObjectList& list) noexcept { node = list.first; }
        bool IsValid() const noexcept { return node != nullptr; }
        void* Current() const noexcept { return node ? node->item : nullptr; }
        void Next() noexcept
        {
            if (node)
                node = node->next;
        }

    private:
        const Node* node = nullptr;
    };

private:
    Node* first = nullptr;
    Node* last = nullptr;
    int32_t count = 0;
    std::unordered_map<void*, Node*> index;
};
