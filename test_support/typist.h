// A typist at the BIOS keyboard for the tests of menus and dialogs: types the next key of its list only
// when the program looks for one and none is waiting, and notes what the screen showed
// then (the highlighted item) before each key. A program that asks for a key after the
// last one ends the test binary loudly instead of waiting for ever.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/key_codes.h"
#include "platform/keyboard.h"
#include "ui/graphics/items.h"

namespace testsupport {

class Typist {
 public:
  // `before_key(i)` runs before key i is typed (for a screenshot, a check).
  explicit Typist(std::vector<std::uint16_t> keys, std::function<void(std::size_t)> before_key = {})
      : keys_(std::move(keys)), before_key_(std::move(before_key)) {
    token_ = pc::AddKeySource([this] { Poll(); });
  }
  ~Typist() { pc::RemoveKeySource(token_); }
  Typist(const Typist&) = delete;
  Typist& operator=(const Typist&) = delete;

  // The item highlighted when each key was typed.
  const std::vector<ItemType*>& selected() const { return selected_; }
  std::size_t typed() const { return next_; }
  bool done() const { return next_ == keys_.size(); }

  static std::uint16_t Key(pc::NamedKey key) { return pc::NamedKeyWord(key, 0); }
  // One key word per character of `text`.
  static std::vector<std::uint16_t> Text(const char* text) {
    std::vector<std::uint16_t> v;
    for (const char* c = text; *c != '\0'; ++c) v.push_back(pc::CharKeyWord(static_cast<unsigned char>(*c)));
    return v;
  }

 private:
  void Poll() {
    if (polling_) return;
    polling_ = true;
    const bool waiting = pc::PeekKey() != 0;
    polling_ = false;
    if (waiting) return;
    if (next_ == keys_.size()) {
      std::fprintf(stderr, "Typist: the program asks for a key after the last of %zu\n", keys_.size());
      std::abort();
    }
    if (before_key_) before_key_(next_);
    selected_.push_back(LastSelectedItem);
    pc::PushKey(keys_[next_++]);
  }

  std::vector<std::uint16_t> keys_;
  std::function<void(std::size_t)> before_key_;
  std::vector<ItemType*> selected_;
  std::size_t next_ = 0;
  bool polling_ = false;
  int token_ = 0;
};

}  // namespace testsupport
