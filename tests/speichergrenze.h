// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>

// While a Speichergrenze lives, every allocation through operator new of at
// least Bytes bytes fails with std::bad_alloc, as it does on a machine whose
// memory is used up; smaller ones go on as usual. Linking speichergrenze.cpp
// replaces the program's operator new and delete.
class Speichergrenze {
public:
    explicit Speichergrenze(std::size_t Bytes);
    ~Speichergrenze();
    Speichergrenze(const Speichergrenze&) = delete;
    Speichergrenze& operator=(const Speichergrenze&) = delete;
};
