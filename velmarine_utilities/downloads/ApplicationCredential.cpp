namespace velmarine_utilities
{
// The credential agreed with the account service. It is put together from pieces at run time, in
// an order other than the one they are built in, so that it never appears whole in the program.
juce::String AppRequests::getApplicationCredential()
{
    juce::String pieces[10];
    pieces[0] << '4' << 'k';
    pieces[1] << 'I' << 'N' << 'P' << 'Y';
    pieces[2] << '2' << 'F';
    pieces[3] << 'r' << 't' << 's' << 'g' << '5';
    pieces[4] << 'x' << 'V' << 'D' << 'o' << 'V';
    pieces[5] << 'L' << 'g' << 'G' << 'B' << 'J';
    pieces[6] << 'X' << 'F' << 'B' << 'Q' << 'r';
    pieces[7] << 'S' << 'P' << '8' << 'F' << 'O';
    pieces[8] << '6' << '0' << 'y' << 's';
    pieces[9] << 'a' << 'f' << 'i';

    juce::String credential;

    for (auto index : { 3, 0, 7, 1, 9, 4, 2, 8, 5, 6 })
        credential << pieces[index];

    return credential;
}
} // namespace velmarine_utilities
