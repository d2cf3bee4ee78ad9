// lands with its own work
