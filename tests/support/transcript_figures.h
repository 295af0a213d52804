// Figures that the transcripts show, read from them so that each figure is
// written down once: a test that checks it elsewhere reads it here.
#pragma once

// The benchmark's node count, from the transcript of "bench" that shows it;
// -1 when the line is missing.
long long bench_node_count();
