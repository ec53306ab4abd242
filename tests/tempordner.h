// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include <stdlib.h>
#include <sys/stat.h>

// A fresh folder under the system's temporary folder, named after Vorsilbe,
// removed with its content at the end of the test, even when a test took its
// permissions away.
class Tempordner {
public:
    explicit Tempordner(const std::string& Vorsilbe) {
        std::string Vorlage =
            (std::filesystem::temp_directory_path() / (Vorsilbe + ".XXXXXX")).string();
        if (::mkdtemp(Vorlage.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        Pfad_ = Vorlage;
    }
    Tempordner(const Tempordner&) = delete;
    Tempordner& operator=(const Tempordner&) = delete;
    ~Tempordner() {
        ::chmod(Pfad_.c_str(), 0700);
        std::error_code Egal;
        std::filesystem::remove_all(Pfad_, Egal);
    }

    std::string Datei(const std::string& Name) const { return (Pfad_ / Name).string(); }
    std::string operator/(const std::string& Name) const { return Datei(Name); }
    const std::filesystem::path& Pfad() const { return Pfad_; }

private:
    std::filesystem::path Pfad_;
};
