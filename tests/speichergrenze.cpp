// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "speichergrenze.h"

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

namespace {

// The largest size_t serves as "no limit": only a request of exactly that many bytes would fail.
constexpr std::size_t OhneGrenze = std::numeric_limits<std::size_t>::max();
// Shared by every Speichergrenze, so the most recently constructed one sets the limit and any
// destructor lifts it.
std::atomic<std::size_t> Grenze{OhneGrenze};

} // namespace

Speichergrenze::Speichergrenze(std::size_t Bytes) {
    Grenze = Bytes;
}

Speichergrenze::~Speichergrenze() {
    Grenze = OhneGrenze;
}

void* operator new(std::size_t Bytes) {
    // Requests equal to the limit fail as well.
    if (Bytes >= Grenze.load(std::memory_order_relaxed)) {
        throw std::bad_alloc();
    }
    // malloc(0) may return a null pointer; new must not.
    if (void* Block = std::malloc(Bytes == 0 ? 1 : Bytes)) {
        return Block;
    }
    throw std::bad_alloc();
}

// Both delete forms free what malloc gave; the sized form ignores its size.
void operator delete(void* Block) noexcept {
    std::free(Block);
}

void operator delete(void* Block, std::size_t) noexcept {
    std::free(Block);
}
