// The post-processing program: compiled with the others, never launched.
