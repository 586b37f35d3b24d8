// The talbrix program's entry point.
int main() { return 0; }
