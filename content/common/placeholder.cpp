// Replaced by the shared content building blocks.
