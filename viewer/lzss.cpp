// lands with the viewer work
