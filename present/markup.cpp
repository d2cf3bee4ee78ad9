// lands with the presenter work
