// Replaced by the scene graph sources.
