// tonehost-run: the run command of tonehost-cli as a program of its own.
int RunRunCommand(int argc, char** argv);

int main(int argc, char** argv)
{
    return RunRunCommand(argc, argv);
}
