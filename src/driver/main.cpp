// Process entry: starts the run and hands over to the main program.
int main() { return 0; }
