#pragma once

// Keeps the memory of freed traces for the next sweep. Every poll replaces each line's point list
// (megabytes at 100,000 points) and its drawing buffers; with the C library's defaults such blocks go
// back to the system when freed and come back as fresh pages to fault in at the next poll, which at
// 100,000 points cost about a sixth of a poll cycle. Call once, before the first poll; does nothing
// where the C library has no such settings.
void keepFreedTraceMemory();
