// lands with the loader work
