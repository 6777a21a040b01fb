/*
 * Gives each record its own heap allocation and keeps the owning pointers in a vector, so growth
 * moves pointers and not records. Iterators and accessors dereference those pointers, letting
 * callers work with T directly. Each slot holds a non-null pointer, which the accessors rely on
 * without checking. Copying duplicates the records, while moving hands over the same ones.
 */
#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

// A list of save records whose records never move: adding a record, or removing another one,
// leaves every pointer and reference to a record valid. Horses and challenge records are reached
// from many places and kept across frames; a plain vector would move them all on its next growth.
// Reads and writes like a vector of T.
template <class T> class RecordList {
    using Slots = std::vector<std::unique_ptr<T>>;

public:
    // Base is the iterator over the slots and V is T or const T. There is no conversion from
    // iterator to const_iterator, which is why erase has an overload for each.
    template <class Base, class V> class Iter {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = V*;
        using reference = V&;
        Iter() = default;
        explicit Iter(Base b) : m_b(b) {}
        // The first star yields the unique_ptr and the second the record. A const unique_ptr still
        // gives a mutable T, so V is what makes const iteration read-only.
        V& operator*() const { return **m_b; }
        V* operator->() const { return m_b->get(); }
        V& operator[](difference_type n) const { return *m_b[n]; }
        Iter& operator++() { return ++m_b, *this; }
        Iter operator++(int) { return Iter(m_b++); }
        Iter& operator--() { return --m_b, *this; }
        Iter operator--(int) { return Iter(m_b--); }
        Iter& operator+=(difference_type n) { return m_b += n, *this; }
        Iter& operator-=(difference_type n) { return m_b -= n, *this; }
        friend Iter operator+(Iter i, difference_type n) { return i += n; }
        friend Iter operator+(difference_type n, Iter i) { return i += n; }
        friend Iter operator-(Iter i, difference_type n) { return i -= n; }
        // Counts slots, which equals the number of records between the two positions.
        friend difference_type operator-(const Iter& a, const Iter& b) { return a.m_b - b.m_b; }
        friend bool operator==(const Iter& a, const Iter& b) { return a.m_b == b.m_b; }
        friend auto operator<=>(const Iter& a, const Iter& b) { return a.m_b <=> b.m_b; }
        Base base() const { return m_b; }

    private:
        Base m_b{};
    };
    using iterator = Iter<typename Slots::iterator, T>;
    using const_iterator = Iter<typename Slots::const_iterator, const T>;
    using value_type = T;
    using size_type = std::size_t;

    RecordList() = default;
    RecordList(std::vector<T> items) {
        m_slots.reserve(items.size());
        for (T& t : items)
            m_slots.push_back(std::make_unique<T>(std::move(t)));
    }
    // Elements of an initializer list are const and can't be moved out, so they are copied into a
    // vector first and moved from there.
    RecordList(std::initializer_list<T> items) : RecordList(std::vector<T>(items)) {}
    // A unique_ptr can't be copied, so each record is cloned into a new allocation; pointers into
    // the source don't refer to the copy.
    RecordList(const RecordList& o) {
        m_slots.reserve(o.size());
        for (const T& t : o)
            m_slots.push_back(std::make_unique<T>(t));
    }
    RecordList& operator=(const RecordList& o) {
        // The full copy is built before the old records are released, so a throwing copy leaves
        // this list as it was. Afterwards pointers to the old records dangle; self-assignment
        // keeps them.
        if (this != &o) *this = RecordList(o);
        return *this;
    }
    // Ownership moves without touching the records, so pointers to them stay valid and now belong
    // to the target list.
    RecordList(RecordList&&) noexcept = default;
    RecordList& operator=(RecordList&&) noexcept = default;

    size_type size() const { return m_slots.size(); }
    bool empty() const { return m_slots.empty(); }
    // The index is not checked; it must be below size().
    T& operator[](size_type i) { return *m_slots[i]; }
    const T& operator[](size_type i) const { return *m_slots[i]; }
    // Like the other end accessors, needs a non-empty list.
    T& front() { return *m_slots.front(); }
    T& back() { return *m_slots.back(); }
    const T& front() const { return *m_slots.front(); }
    const T& back() const { return *m_slots.back(); }

    iterator begin() { return iterator(m_slots.begin()); }
    iterator end() { return iterator(m_slots.end()); }
    const_iterator begin() const { return const_iterator(m_slots.begin()); }
    const_iterator end() const { return const_iterator(m_slots.end()); }

    // The returned reference survives later growth and ends only when the record is erased,
    // cleared or replaced by assignment.
    T& push_back(T item) { return *m_slots.emplace_back(std::make_unique<T>(std::move(item))); }
    template <class... A> T& emplace_back(A&&... args) {
        return *m_slots.emplace_back(std::make_unique<T>(std::forward<A>(args)...));
    }
    // Removes one record; the others stay where they are.
    iterator erase(const_iterator at) { return iterator(m_slots.erase(at.base())); }
    // Returns the position after the removed record. Iterators from that point on are invalidated
    // as in a vector, although pointers to the remaining records are not.
    iterator erase(iterator at) { return iterator(m_slots.erase(at.base())); }
    void clear() { m_slots.clear(); }

    // Compares record values, since comparing the slots themselves would compare addresses and
    // make every copy unequal. The size check keeps b[i] in range.
    friend bool operator==(const RecordList& a, const RecordList& b) {
        if (a.size() != b.size()) return false;
        for (size_type i = 0; i < a.size(); ++i)
            if (!(a[i] == b[i])) return false;
        return true;
    }

private:
    Slots m_slots;
};
