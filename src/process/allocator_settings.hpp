#pragma once
// The heap settings a mix wants, applied at a process's start.
//
// A mix fills lists of tens of megabytes, one after another. With glibc's defaults every such
// list is a fresh mapping, faulted in one 4 KiB page at a time, and a page fault costs about
// 10 µs on the virtual machines we run on: a tenth of an eight-thread P-256 mix, much of it on
// one thread. The settings below make glibc ask for transparent huge pages for its heaps and
// serve blocks up to 32 MiB from them. (Keeping freed memory for the next list as well saves
// another few per cent of a mix but raises a large mix's peak memory by a fifth.)
//
// glibc reads them from GLIBC_TUNABLES once, when the process starts, so
// apply_allocator_settings re-executes the program once with them set, and the re-executed
// process puts the variable back as its caller had it, so that the processes it starts see the
// caller's environment. A caller that set glibc.malloc tunables itself is left to them.
#include <optional>
#include <string>

namespace korvel::process {

inline constexpr const char* kAllocatorTunables = "glibc.malloc.hugetlb=1:glibc.malloc.mmap_threshold=33554432";

// What GLIBC_TUNABLES should hold for the re-executed program, given its value now (nullptr:
// unset), or nothing when the caller set glibc's allocator tunables itself.
std::optional<std::string> tunables_with_allocator_settings(const char* current);

// First thing in main, before any thread starts. Returns when the settings are in force, when
// the caller chose its own, or when the program could not be re-executed, as when it was
// started through the dynamic loader (then glibc's defaults stay).
void apply_allocator_settings(char** argv);

}  // namespace korvel::process
