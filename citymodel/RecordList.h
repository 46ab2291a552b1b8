/*
 * Wraps std::vector so that an observer can recheck only what may have changed. Non-const access
 * goes through Touch or TouchAt before reaching the base, and the observer reads the journal, then
 * calls ForgetEdits to start a new round. The journal records chances to write, not actual writes,
 * so reading through a non-const list also counts.
 */
#pragma once

#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

namespace Metrofab {

// A std::vector that keeps a journal of the chances it gave to change it since its observer
// last looked: the element positions handed out by non-const operator[], at, front and back,
// or "anything" after every other non-const access, insertion, removal and assignment. Const
// access is free. The database's id indexes read the journal to know what to check again.
template <class T> class RecordList : public std::vector<T> {
    using Base = std::vector<T>;

public:
    using typename Base::const_iterator;
    using typename Base::iterator;
    using typename Base::size_type;

    RecordList() = default;
    RecordList(std::initializer_list<T> list) : Base(list) {}
    RecordList(const Base& other) : Base(other) {}
    RecordList(Base&& other) noexcept : Base(std::move(other)) {}
    // The journal is not copied: a new list starts with "anything", since no observer has seen it.
    RecordList(const RecordList& other) : Base(other) {}
    // The source loses its elements, so its own observer has to check it again as well.
    RecordList(RecordList&& other) noexcept : Base(std::move(other)) { other.Touch(); }

    RecordList& operator=(const RecordList& other) { return Assign(other); }
    RecordList& operator=(RecordList&& other) noexcept {
        other.Touch();
        return Assign(std::move(static_cast<Base&>(other)));
    }
    RecordList& operator=(const Base& other) { return Assign(other); }
    RecordList& operator=(Base&& other) noexcept { return Assign(std::move(other)); }
    RecordList& operator=(std::initializer_list<T> list) { return Assign(Base(list)); }

    // What may have changed since ForgetEdits: anything, or the elements at these positions.
    bool AnythingEdited() const { return _anything; }
    const std::vector<size_type>& EditedElements() const { return _elements; }
    // Const, with a mutable journal, so that an observer holding only const access can reset it.
    void ForgetEdits() const {
        _anything = false;
        _elements.clear();
    }

    const T& operator[](size_type i) const { return Base::operator[](i); }
    // The position is noted when the reference is handed out. Writing through a reference kept
    // past ForgetEdits leaves no new entry, so fetch it again instead.
    T& operator[](size_type i) { return TouchAt(i).Base::operator[](i); }
    const T& at(size_type i) const { return Base::at(i); }
    T& at(size_type i) { return TouchAt(i).Base::at(i); }
    const T& front() const { return Base::front(); }
    T& front() { return TouchAt(0).Base::front(); }
    const T& back() const { return Base::back(); }
    T& back() { return TouchAt(this->size() - 1).Base::back(); }
    const T* data() const { return Base::data(); }
    T* data() { return Touch().Base::data(); }
    const_iterator begin() const { return Base::begin(); }
    // An iterator can reach every element, so no single position would describe the edit.
    iterator begin() { return Touch().Base::begin(); }
    const_iterator end() const { return Base::end(); }
    iterator end() { return Touch().Base::end(); }
    auto rbegin() const { return Base::rbegin(); }
    auto rbegin() { return Touch().Base::rbegin(); }
    auto rend() const { return Base::rend(); }
    auto rend() { return Touch().Base::rend(); }

    template <class... A> void push_back(A&&... a) { Touch().Base::push_back(std::forward<A>(a)...); }
    template <class... A> T& emplace_back(A&&... a) { return Touch().Base::emplace_back(std::forward<A>(a)...); }
    template <class... A> iterator emplace(A&&... a) { return Touch().Base::emplace(std::forward<A>(a)...); }
    template <class... A> iterator insert(A&&... a) { return Touch().Base::insert(std::forward<A>(a)...); }
    template <class... A> iterator erase(A&&... a) { return Touch().Base::erase(std::forward<A>(a)...); }
    template <class... A> void assign(A&&... a) { Touch().Base::assign(std::forward<A>(a)...); }
    template <class... A> void resize(A&&... a) { Touch().Base::resize(std::forward<A>(a)...); }
    void pop_back() { Touch().Base::pop_back(); }
    void clear() noexcept { Touch().Base::clear(); }
    void swap(Base& other) noexcept { Touch().Base::swap(other); }
    void swap(RecordList& other) noexcept {
        other.Touch();
        Touch().Base::swap(other);
    }

private:
    // Bounds the journal's memory: the 65th entry turns it into "anything". Repeated positions are
    // not merged and use up entries too.
    static constexpr size_type kJournalLength = 64;

    // Single positions add nothing once anything may have changed, so they are dropped.
    RecordList& Touch() {
        _anything = true;
        _elements.clear();
        return *this;
    }
    RecordList& TouchAt(size_type i) {
        // Keeps the positions empty while "anything" is set.
        if (_anything) return *this;
        if (_elements.size() == kJournalLength) return Touch();
        _elements.push_back(i);
        return *this;
    }
    // Shared by all assignments; forwarding lets a temporary be moved and a named list be copied.
    template <class V> RecordList& Assign(V&& v) {
        Touch();
        Base::operator=(std::forward<V>(v));
        return *this;
    }

    // Starts true so that the observer's first look covers the whole list.
    mutable bool _anything = true;
    mutable std::vector<size_type> _elements;
};

}  // namespace Metrofab
