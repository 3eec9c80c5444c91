// A list of text lines used like a std::vector<std::string> whose lines are
// mostly empty (a comment line for every variable of a big model): the lines'
// characters stand in one buffer, and the empty lines at the end take no
// room at all, so that growing the list by empty lines allocates nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class TextLineList {
 public:
  // What operator[] gives: reads as the line's text, assignment replaces it.
  class Line {
   public:
    Line& operator=(std::string_view text) {
      list_.Set(index_, text);
      return *this;
    }
    Line& operator=(const Line& other) { return *this = other.view(); }
    std::string_view view() const { return static_cast<const TextLineList&>(list_)[index_]; }
    operator std::string_view() const { return view(); }
    operator std::string() const { return std::string(view()); }
    std::string str() const { return std::string(view()); }
    bool empty() const { return view().empty(); }
    std::size_t size() const { return view().size(); }
    friend bool operator==(const Line& a, std::string_view b) { return a.view() == b; }
    friend std::ostream& operator<<(std::ostream& out, const Line& l) { return out << l.view(); }

   private:
    friend class TextLineList;
    Line(TextLineList& list, std::size_t index) : list_(list), index_(index) {}
    TextLineList& list_;
    std::size_t index_;
  };

  TextLineList() = default;
  TextLineList(const std::vector<std::string>& lines) { *this = lines; }
  TextLineList(std::initializer_list<std::string_view> lines) { *this = lines; }

  TextLineList& operator=(const std::vector<std::string>& lines) {
    clear();
    ReserveFor(lines.begin(), lines.end());
    for (const std::string& l : lines) push_back(l);
    return *this;
  }
  TextLineList& operator=(std::initializer_list<std::string_view> lines) {
    clear();
    ReserveFor(lines.begin(), lines.end());
    for (std::string_view l : lines) push_back(l);
    return *this;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  std::string_view operator[](std::size_t i) const {
    if (i >= spans_.size()) return {};
    const Span& s = spans_[i];
    return std::string_view(chars_.data() + s.at, s.length);
  }
  Line operator[](std::size_t i) { return Line(*this, i); }
  std::string at(std::size_t i) const {
    if (i >= size_) throw std::out_of_range("TextLineList::at");
    return std::string((*this)[i]);
  }

  // Frees all room.
  void clear() {
    size_ = 0;
    live_ = 0;
    std::vector<Span>().swap(spans_);
    std::string().swap(chars_);
  }
  void resize(std::size_t n) {
    if (n < spans_.size()) {
      for (std::size_t i = n; i < spans_.size(); ++i) live_ -= spans_[i].length;
      spans_.resize(n);
    }
    size_ = n;
  }
  void assign(std::size_t n, std::string_view text) {
    clear();
    size_ = n;
    if (!text.empty())
      for (std::size_t i = 0; i < n; ++i) Set(i, text);
  }
  void emplace_back() { ++size_; }
  void push_back(std::string_view text) {
    ++size_;
    if (!text.empty()) Set(size_ - 1, text);
  }

  // Line i becomes text; the list grows to hold it.
  void Set(std::size_t i, std::string_view text) {
    if (i >= size_) size_ = i + 1;
    if (text.empty()) {
      if (i < spans_.size()) {
        live_ -= spans_[i].length;
        spans_[i].length = 0;
      }
      return;
    }
    if (Within(text)) {
      const std::string copy(text);  // the buffer may move below
      Set(i, copy);
      return;
    }
    if (i >= spans_.size()) spans_.resize(i + 1);
    Span& s = spans_[i];
    live_ = live_ - s.length + text.size();
    if (text.size() <= s.length) {
      chars_.replace(s.at, text.size(), text);
      s.length = static_cast<std::uint32_t>(text.size());
      return;
    }
    // Before the buffer takes more room, the characters of replaced lines go.
    if (chars_.size() + text.size() > chars_.capacity() && chars_.size() > 2 * live_ + 256) {
      s.length = 0;
      Compact();
    }
    s.at = static_cast<std::uint32_t>(chars_.size());
    s.length = static_cast<std::uint32_t>(text.size());
    chars_.append(text);
  }

  std::vector<std::string> ToVector() const {
    std::vector<std::string> out;
    out.reserve(size_);
    for (std::size_t i = 0; i < size_; ++i) out.emplace_back((*this)[i]);
    return out;
  }
  operator std::vector<std::string>() const { return ToVector(); }

  friend bool operator==(const TextLineList& a, const TextLineList& b) {
    if (a.size_ != b.size_) return false;
    for (std::size_t i = 0; i < a.size_; ++i)
      if (a[i] != b[i]) return false;
    return true;
  }
  friend bool operator==(const TextLineList& a, const std::vector<std::string>& b) {
    if (a.size_ != b.size()) return false;
    for (std::size_t i = 0; i < a.size_; ++i)
      if (a[i] != b[i]) return false;
    return true;
  }
  friend std::ostream& operator<<(std::ostream& out, const TextLineList& l) {
    out << '{';
    for (std::size_t i = 0; i < l.size_; ++i) out << (i ? ", \"" : "\"") << l[i] << '"';
    return out << '}';
  }

  // Bytes held on the heap.
  std::size_t HeapBytes() const {
    const std::size_t inPlace = std::string().capacity();  // kept within the string itself
    return spans_.capacity() * sizeof(Span) + (chars_.capacity() > inPlace ? chars_.capacity() : 0);
  }

 private:
  struct Span {
    std::uint32_t at = 0;
    std::uint32_t length = 0;
  };

  template <class It>
  void ReserveFor(It first, It last) {
    std::size_t chars = 0;
    for (It i = first; i != last; ++i) chars += std::string_view(*i).size();
    chars_.reserve(chars);
  }

  bool Within(std::string_view text) const {
    const std::less<const char*> before;
    return !before(text.data(), chars_.data()) && before(text.data(), chars_.data() + chars_.size());
  }

  void Compact() {
    std::string old;
    old.swap(chars_);
    chars_.reserve(live_ + live_ / 2 + 256);
    for (Span& s : spans_) {
      const std::uint32_t at = static_cast<std::uint32_t>(chars_.size());
      chars_.append(old, s.at, s.length);
      s.at = at;
    }
  }

  std::size_t size_ = 0;        // lines, the empty ones at the end included
  std::vector<Span> spans_;     // the first lines; those past it are empty
  std::string chars_;           // the lines' characters, those of replaced lines included
  std::size_t live_ = 0;        // characters of the lines now
};
