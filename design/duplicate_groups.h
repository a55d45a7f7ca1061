#pragma once

// Designs of a collection that are the same: "identical" (the same decoded
// bytes), "same track" (the same pieces under another ride, train, colours
// or name; one design of each identical group stands for it) and "mirror"
// (one track is the other's mirror image).
//
// Designs are known here by digests alone, so that a collection of any size
// fits in memory: the track's and its mirror image's, and, only for the few
// designs that share a track with another, a digest of all their bytes.
// Designs with equal digests are compared byte for byte by the caller, the
// only step that reads them again.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace rw {

struct DesignDigest {
    std::size_t file = 0;      // the design's rank: groups list files in rank order
    std::uint64_t track = 0;   // the track's (code, flags) pairs
    std::uint64_t mirror = 0;  // the same for the track's mirror image
    std::uint64_t content = 0; // every byte; only needed where sharingTrack says
};

enum class DuplicateKind { Identical, SameTrack, Mirror };

struct DuplicateGroup {
    DuplicateKind kind;
    std::vector<std::size_t> files; // ranks, in order
};

// The designs whose content digest grouping needs, as indexes into digests:
// those whose track another design has too. Two different tracks meeting by
// chance in a collection of millions is far less likely than a disk error,
// so track digests are not checked further.
std::vector<std::size_t> sharingTrack(std::span<const DesignDigest> digests);

// Given files (ranks, in order) whose track and content digests agree:
// runs of byte-identical designs, each in rank order. A file that can no
// longer be compared is left out of every run, and so out of every group.
using ConfirmIdentical = std::function<std::vector<std::vector<std::size_t>>(std::span<const std::size_t> files)>;

// The groups, ordered by their first file; where two groups start with the
// same file, identical before same track, and the rest as their tracks'
// digests order them.
std::vector<DuplicateGroup> groupDuplicates(std::vector<DesignDigest> digests, const ConfirmIdentical& confirm);

} // namespace rw
